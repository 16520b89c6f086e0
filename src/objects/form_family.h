// The form family (type 30).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun {

class Eval;
namespace toolkit {
class TForm;
}

inline constexpr uint8_t kFormType = 30;

void CreateForm(int32_t index);
size_t FormCount();
toolkit::TForm* FormObject(int32_t index);
void ResetForms();
void FormWrite(int32_t index, uint8_t selector);
void FormRead(int32_t index, uint8_t selector, Eval& e);

}  // namespace tailrun
