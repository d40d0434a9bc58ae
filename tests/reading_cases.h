// The reading of N from vornel.in, case by case: the bytes of the file, and the error number or
// the value read. Run on the reader alone and on the built program.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace testing_support {

// The bytes of one file and the expected answer; value counts when error is 0, and the reader test
// skips it otherwise.
struct ReadCase {
  const char* name;
  std::string input;
  vornel::DosError error;
  int32_t value;
};

// A string of its own because a hex escape takes in every hex digit after it: \x1a5 in one literal
// would be a single escape. It must stay above readingCases, whose initialisers use it.
inline const std::string endMark(1, '\x1a');

// A token keeps 32 characters: 31 zeros and 19 make 33, so the 9 is dropped and 1 is read. The
// negative side reaches one further than the positive: -$80000000 is accepted, $80000000 is not. A
// file without a token gives 0 and no error.
inline const ReadCase readingCases[] = {
    {"plain", "5", 0, 5},
    {"line end", "7\r\n", 0, 7},
    {"blanks and blank lines before", " \t\r\n\r\n  12", 0, 12},
    {"control characters before", std::string("\x01\x02\x1f", 3) + "9", 0, 9},
    {"text after on the line", "6 apples and pears", 0, 6},
    {"tab after", "6\tx", 0, 6},
    {"second line ignored", "4\nnot a number", 0, 4},
    {"plus sign", "+8", 0, 8},
    {"minus sign", "-8", 0, -8},
    {"hex upper", "$1F", 0, 31},
    {"hex lower with sign", "-$a", 0, -10},
    {"leading zeros", "0000013", 0, 13},
    {"largest", "2147483647", 0, 2147483647},
    {"smallest", "-2147483648", 0, INT32_MIN},
    {"hex largest", "$7FFFFFFF", 0, 2147483647},
    {"hex smallest", "-$80000000", 0, INT32_MIN},
    {"above largest", "2147483648", vornel::dos::invalidNumber, 0},
    {"below smallest", "-2147483649", vornel::dos::invalidNumber, 0},
    {"hex above largest", "$80000000", vornel::dos::invalidNumber, 0},
    {"letters", "abc", vornel::dos::invalidNumber, 0},
    {"digits then letters", "12abc", vornel::dos::invalidNumber, 0},
    {"sign alone", "-", vornel::dos::invalidNumber, 0},
    {"dollar alone", "$", vornel::dos::invalidNumber, 0},
    {"hex digit without dollar", "1F", vornel::dos::invalidNumber, 0},
    {"decimal point", "5.0", vornel::dos::invalidNumber, 0},
    {"two signs", "+-5", vornel::dos::invalidNumber, 0},
    {"empty file", "", 0, 0},
    {"only blanks", "  \r\n\t ", 0, 0},
    {"end mark before the token", "  " + endMark + "5", 0, 0},
    {"end mark ends the token", "5" + endMark + "7", 0, 5},
    {"33rd character cut off", std::string(31, '0') + "19", 0, 1},
    {"32 characters kept", std::string(30, '0') + "17", 0, 17},
    {"letters past the 32nd ignored", std::string(31, '0') + "6xyz", 0, 6},
};

}  // namespace testing_support
