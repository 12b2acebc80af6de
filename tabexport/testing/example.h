// The example run of the tests, and the inputs built from it.
#pragma once

#include <string>

#include "common/testing/run_program.h"

namespace tabexport::testing {

// The example run: two table names, two descriptions, the dump of one row of EMP.
inline const std::string kTables = "EMP\r\nNOPE\r\n";
inline const std::string kDescribe =
    "DEPT\r\nDEPTNO NUMBER\r\nDNAME VARCHAR 14\r\n#\r\n"
    "EMP\r\nENAME VARCHAR 10\r\nHIREDATE DATE\r\nSAL NUMBER\r\nREMARK VARCHAR 200\r\n#\r\n";
inline const std::string kDispatchIn = "EMP\r\nSMITH\r\n17-DEC-80\r\n800\r\n<NULL>\r\n#\r\n";
inline const std::string kDispatchOut =
    "SELECT (CHAR) ENAME, (CHAR) HIREDATE, (NUM) SAL, (CHAR) REMARK FROM EMP;\r\n"
    "<TABLE NOT FOUND>\r\n";
inline const std::string kExport =
    "EMP(4)(1)\r\nENAME \"SMITH\"\r\nHIREDATE \"17-DEC-80\"\r\nSAL \"800\"\r\nREMARK(200) \"\"\r\n";

// The example run's three inputs.
inline common::testing::ProgramInput example_files() {
  common::testing::ProgramInput input;
  input.files = {{"TABLES.IN", kTables}, {"DESCRIBE.IN", kDescribe}, {"DISPATCH.IN", kDispatchIn}};
  return input;
}

// `count` column entries, C1 to C<count>, each a NUMBER.
inline std::string columns(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += " C" + std::to_string(i) + " NUMBER";
  return text;
}

}  // namespace tabexport::testing
