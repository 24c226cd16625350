#include "tests/fault_injection/operation_log.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace zorbi::testing {

std::vector<LoggedOperation> ParseOperationLog(const std::string& text) {
  std::vector<LoggedOperation> operations;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
      std::string::size_type tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() < 5) throw std::runtime_error("bad operation log line: " + line);
    LoggedOperation operation;
    operation.number = std::strtol(fields[0].c_str(), nullptr, 10);
    operation.kind = fields[1];
    operation.path = fields[2];
    operation.open_flags = static_cast<int>(std::strtol(fields[3].c_str(), nullptr, 16));
    operation.result = std::strtol(fields[4].c_str(), nullptr, 10);
    operation.injected = fields.size() > 5 && fields[5] == "injected";
    operations.push_back(operation);
  }
  return operations;
}

std::string Describe(const LoggedOperation& operation) {
  std::ostringstream text;
  text << operation.number << ' ' << operation.kind << ' ' << operation.path << " flags 0x" << std::hex
       << operation.open_flags << std::dec << " -> " << operation.result << (operation.injected ? " (injected)" : "");
  return text.str();
}

}  // namespace zorbi::testing
