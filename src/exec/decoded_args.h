// The numeric arguments that an object selector's handler reads from the
// code stream, evaluated on the decoded form while the decoded path runs.
// The handler reads them as it always does (ArgNumber and its roundings at
// the argument's position); the expression at that position, decoded at its
// first evaluation, gives the value, the errors and the position after it.
#pragma once
#include <string_view>

namespace tailrun {

// Selector handlers running on the decoded path (ArgNumber asks for the
// decoded form while there is one).
extern int gDecodedArgumentScopes;

// Evaluates the numeric expression at the current position on its decoded
// form; false (nothing run) when the decoded forms are not those of the
// running image.
bool RunDecodedArgument(double& v);

// Reads the text argument at the current position on its decoded form
// where it is a text literal, a text scalar or a text-array element with
// pure subscripts: text is the text where it stands (to be read before
// anything changes the storage) and the position moves past the argument;
// false (nothing read) for any other argument.
bool RunDecodedText(std::string_view& text);

// Held by the decoded object statements and reads around the row handler's
// run.
class DecodedArgumentScope {
 public:
  DecodedArgumentScope() { ++gDecodedArgumentScopes; }
  ~DecodedArgumentScope() { --gDecodedArgumentScopes; }
  DecodedArgumentScope(const DecodedArgumentScope&) = delete;
  DecodedArgumentScope& operator=(const DecodedArgumentScope&) = delete;
};

}  // namespace tailrun
