// Forms (type 30): other families reach a form's toolkit object here.
#pragma once
#include <cstdint>

namespace tailrun {

class TForm;

// The form with that index; an index outside the list stops the program.
TForm& FormOf(int32_t index);

}  // namespace tailrun
