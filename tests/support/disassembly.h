// SPDX-License-Identifier: Apache-2.0
#pragma once
// The built candidate library as objdump sees it, so tests can check which
// instruction classes a candidate (with every routine of the library it reaches)
// uses.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::test {

struct Instruction {
    uint64_t address = 0;  // offset in its section, as objdump prints it
    std::string mnemonic;  // "movq", "rep movsl", "notrack jmp", ...
    std::string operands;  // AT&T operands as objdump prints them
    std::string target;    // symbol a call or jump leads to, when it leaves the routine
};

class Disassembly {
public:
    // objdump -dr of ostrel_candidates, read once.
    static const Disassembly& Candidates();

    // objdump -dr of any object file or static library.
    static Disassembly Of(const std::string& file);

    explicit Disassembly(const std::string& objdumpOutput);

    bool Has(const std::string& symbol) const;

    // Instructions of symbol and of every routine of the library it reaches
    // through direct calls and jumps; symbols outside the library (memmove, ...)
    // appear only as call targets.
    std::vector<Instruction> Reachable(const std::string& symbol) const;

    // The instructions of symbol alone, in address order.
    const std::vector<Instruction>& Code(const std::string& symbol) const;

    // Names of the routines Reachable walks through, symbol first.
    std::set<std::string> ReachableRoutines(const std::string& symbol) const;

private:
    struct Routine {
        std::string object;
        std::string name;
        std::vector<Instruction> instructions;
    };
    static std::string Key(const std::string& object, const std::string& name);
    std::string Resolve(const std::string& object, const std::string& name) const;
    std::set<std::string> ReachableKeys(const std::string& symbol) const;

    std::map<std::string, Routine> routines_;  // by object and name
};

// Queries over an instruction list.
bool UsesMnemonic(const std::vector<Instruction>& code, const std::string& mnemonic);
bool UsesRegister(const std::vector<Instruction>& code, const std::string& registerPrefix);
bool HasIndirectJump(const std::vector<Instruction>& code);
// Calls (or tail-jumps to) symbol.
bool CallsOutside(const std::vector<Instruction>& code, const std::string& symbol);
// Every instruction's mnemonic, for failure messages.
std::string Listing(const std::vector<Instruction>& code);

}  // namespace ostrel::test

namespace ostrel::test {
// Widths in bytes of the general-register moves to or from memory (mov, movzx,
// movsx and the like); vector and x87 accesses are not counted.
std::set<int> GeneralMemoryMoveWidths(const std::vector<Instruction>& code);
}  // namespace ostrel::test
