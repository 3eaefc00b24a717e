// SPDX-License-Identifier: Apache-2.0
#include "tests/support/disassembly.h"

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace ostrel::test {

namespace {

// Runs objdump, parses its text into routines of instructions, and answers queries about what a
// symbol's code contains and reaches. The constructor fills routines_ in a single pass, keyed by
// object and name, and records on each branch the symbol it leaves for. Lookups by name then go
// through Resolve, and ReachableKeys follows the recorded targets from routine to routine. The
// free functions take plain instruction lists, so they work equally on one routine's Code and on
// all that Reachable gathers.
std::string Run(const std::string& command) {
    // The deleter closes the pipe on every way out, also when appending throws. unique_ptr does
    // not call it for a null pointer, so a failed popen only reaches the throw below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    std::array<char, 65536> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) output.append(chunk.data(), got);
    return output;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first character to keep; without this return, substr would get
    // npos as its start and throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "sym-0x4", "sym+0x1c" -> "sym"
std::string BareSymbol(const std::string& text) {
    // The search starts at index 1, so a sign in first place is kept and cannot cut the name down
    // to nothing.
    const auto cut = text.find_first_of("+-", 1);
    return cut == std::string::npos ? text : text.substr(0, cut);
}

}  // namespace

const Disassembly& Disassembly::Candidates() {
    // Initialised on the first call, so objdump runs once per process however many tests ask. If
    // that throws, the next call tries again.
    static const Disassembly library = Of(OSTREL_CANDIDATES_LIBRARY);
    return library;
}

Disassembly Disassembly::Of(const std::string& file) {
    // -r prints relocations, which name the callees of unlinked code. --no-show-raw-insn leaves
    // the mnemonic as the first word after the address, which the parser relies on, and -w keeps
    // long lines from being wrapped.
    return Disassembly(Run(std::string(OSTREL_OBJDUMP) + " -dr --no-show-raw-insn -w " + file));
}

Disassembly::Disassembly(const std::string& output) {
    static const std::regex objectLine(R"(^(\S+):\s+file format )");
    static const std::regex routineLine(R"(^[0-9a-f]+ <([^>]+)>:$)");
    // Group 1 is the hexadecimal offset, group 2 everything after it, still with any relocation or
    // comment that objdump appended.
    static const std::regex codeLine(R"(^\s*([0-9a-f]+):\s+(.*)$)");
    static const std::regex relocationLine(R"(^\s*[0-9a-f]+:\s+R_X86_64_\w+\s+(\S+)$)");
    static const std::regex inlineRelocation(R"(\s+[0-9a-f]+: R_X86_64_\w+\s+(\S+)$)");
    // Matches operands such as "1c <Foo+0x1c>" and captures Foo without the offset.
    static const std::regex branchTarget(R"(^[0-9a-f]+ <([^>+]+)(\+0x[0-9a-f]+)?>$)");
    // Words that are joined to the mnemonic instead of ending it, so "rep movsl" stays together as
    // one mnemonic.
    static const std::set<std::string> prefixes = {"rep", "repz", "repnz", "repe", "repne",
                                                   "lock", "notrack", "bnd", "data16", "cs", "ds"};

    std::istringstream lines(output);
    std::string line;
    // Points into routines_. Map nodes do not move when others are inserted, so it stays valid
    // while the map grows. It is null until a routine heading has been seen, and code lines met
    // before that are dropped.
    Routine* current = nullptr;
    std::string currentObject;
    std::string currentName;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, objectLine)) {
            currentObject = match[1];
            current = nullptr;
            continue;
        }
        if (std::regex_match(line, match, routineLine)) {
            currentName = match[1];
            // A heading that repeats within one object finds the existing entry, and its
            // instructions are appended there.
            current = &routines_[Key(currentObject, currentName)];
            current->object = currentObject;
            current->name = currentName;
            continue;
        }
        if (current == nullptr) continue;
        // Must be tested before codeLine, whose pattern matches a relocation on its own line too
        // and would store it as an instruction.
        if (std::regex_match(line, match, relocationLine)) {
            // A relocated call or jump: the relocation names where it goes.
            if (!current->instructions.empty()) {
                Instruction& last = current->instructions.back();
                // Takes the last word, so "notrack jmp" gives "jmp". Without a space rfind returns
                // npos, and adding 1 wraps to 0, which keeps the whole mnemonic.
                const std::string base = last.mnemonic.substr(last.mnemonic.rfind(' ') + 1);
                if (base[0] == 'j' || base.rfind("call", 0) == 0) last.target = BareSymbol(match[1]);
            }
            continue;
        }
        if (!std::regex_match(line, match, codeLine)) continue;
        const uint64_t address = std::stoull(match[1], nullptr, 16);
        std::string text = match[2];
        std::string relocated;
        std::smatch relocation;
        // A relocation printed on the instruction's own line is remembered for the target and cut
        // off, so that it does not end up in the operands.
        if (std::regex_search(text, relocation, inlineRelocation)) {
            relocated = BareSymbol(relocation[1]);
            text = text.substr(0, static_cast<size_t>(relocation.position(0)));
        }
        std::istringstream words(Trim(text));
        Instruction instruction;
        instruction.address = address;
        std::string word;
        // Collects prefixes up to and including the first word that is not one; what is left in
        // the stream is the operands.
        while (words >> word) {
            if (!instruction.mnemonic.empty()) instruction.mnemonic += ' ';
            instruction.mnemonic += word;
            if (!prefixes.count(word)) break;
        }
        std::getline(words, instruction.operands);
        instruction.operands = Trim(instruction.operands);
        // objdump puts the resolved address of a %rip operand after '#'. Removing it keeps the
        // register and target checks to the real operands.
        const auto comment = instruction.operands.find('#');
        if (comment != std::string::npos) instruction.operands = Trim(instruction.operands.substr(0, comment));
        if (instruction.mnemonic.empty() || instruction.mnemonic == "(bad)") continue;
        const std::string base = instruction.mnemonic.substr(instruction.mnemonic.rfind(' ') + 1);
        const bool branch = base[0] == 'j' || base.rfind("call", 0) == 0;
        std::smatch targetMatch;
        if (branch && std::regex_match(instruction.operands, targetMatch, branchTarget)) {
            const std::string name = targetMatch[1];
            // A branch inside its own routine keeps an empty target, so only branches that leave
            // it are followed later.
            if (name != currentName) instruction.target = name;
        }
        // Comes last because a relocation overrides the printed address. Before linking, a call to
        // memmove may show as "call 5 <Foo+0x5>", a place in Foo itself, while its relocation
        // names memmove.
        if (branch && !relocated.empty()) instruction.target = relocated;
        current->instructions.push_back(instruction);
    }
}

std::string Disassembly::Key(const std::string& object, const std::string& name) {
    return object + "|" + name;
}

// A symbol seen from a routine of object: its own object's routine of that name
// first (file-local routines of different objects may share a name), else the
// one routine of that name in the library.
std::string Disassembly::Resolve(const std::string& object, const std::string& name) const {
    // With an empty object, as the public queries pass, this key matches only routines read before
    // any object heading, and the search by name below decides.
    const std::string local = Key(object, name);
    if (routines_.count(local)) return local;
    std::string found;
    for (const auto& [key, routine] : routines_) {
        if (routine.name != name) continue;
        if (!found.empty()) return {};  // ambiguous: not a symbol this routine can reach
        found = key;
    }
    return found;
}

bool Disassembly::Has(const std::string& symbol) const { return !Resolve("", symbol).empty(); }

const std::vector<Instruction>& Disassembly::Code(const std::string& symbol) const {
    // Resolve returns empty text for an unknown or ambiguous name. Every key contains '|', so
    // empty text is never found and both cases end in the exception.
    const auto found = routines_.find(Resolve("", symbol));
    if (found == routines_.end()) throw std::invalid_argument("no routine " + symbol);
    return found->second.instructions;
}

// Walks the call graph with a stack of keys still to visit. Each target is resolved from the
// object of the routine that holds the branch, so a file-local callee is preferred over a namesake
// elsewhere.
std::set<std::string> Disassembly::ReachableKeys(const std::string& symbol) const {
    std::set<std::string> seen;
    std::vector<std::string> pending{Resolve("", symbol)};
    while (!pending.empty()) {
        const std::string key = pending.back();
        pending.pop_back();
        const auto found = routines_.find(key);
        // Targets outside the library resolve to empty text and are dropped here. A key already in
        // seen is skipped, which ends the walk on recursion and on routines that call each other.
        if (found == routines_.end() || !seen.insert(key).second) continue;
        for (const Instruction& instruction : found->second.instructions)
            if (!instruction.target.empty()) pending.push_back(Resolve(found->second.object, instruction.target));
    }
    return seen;
}

// Routines of the same name in different objects merge into one entry. An unknown symbol gives an
// empty set, whereas Reachable throws.
std::set<std::string> Disassembly::ReachableRoutines(const std::string& symbol) const {
    std::set<std::string> names;
    for (const std::string& key : ReachableKeys(symbol)) names.insert(routines_.at(key).name);
    return names;
}

std::vector<Instruction> Disassembly::Reachable(const std::string& symbol) const {
    if (!Has(symbol)) throw std::invalid_argument("no routine " + symbol + " in the library");
    std::vector<Instruction> code;
    // Routines are joined in key order, not call order; within each one the instructions keep
    // their address order.
    for (const std::string& key : ReachableKeys(symbol)) {
        const auto& instructions = routines_.at(key).instructions;
        code.insert(code.end(), instructions.begin(), instructions.end());
    }
    return code;
}

// Compares the whole mnemonic, prefixes included: asking for "movsl" does not find "rep movsl".
bool UsesMnemonic(const std::vector<Instruction>& code, const std::string& mnemonic) {
    for (const Instruction& instruction : code)
        if (instruction.mnemonic == mnemonic) return true;
    return false;
}

// A plain substring search, so "%xmm" finds any xmm register and "%xmm1" also finds %xmm10.
bool UsesRegister(const std::vector<Instruction>& code, const std::string& registerPrefix) {
    for (const Instruction& instruction : code)
        if (instruction.operands.find(registerPrefix) != std::string::npos) return true;
    return false;
}

bool HasIndirectJump(const std::vector<Instruction>& code) {
    for (const Instruction& instruction : code) {
        const std::string& m = instruction.mnemonic;
        const bool jump = m == "jmp" || m == "notrack jmp" || m == "jmpq" || m == "notrack jmpq";
        // AT&T syntax marks an indirect target with a leading '*', as in "*%rax"; a direct jump
        // starts with an address.
        if (jump && instruction.operands.rfind("*", 0) == 0) return true;
    }
    return false;
}

bool CallsOutside(const std::vector<Instruction>& code, const std::string& symbol) {
    for (const Instruction& instruction : code)
        if (instruction.target == symbol) return true;  // a call, or a jump as a tail call
    return false;
}

std::string Listing(const std::vector<Instruction>& code) {
    std::string text;
    for (const Instruction& instruction : code) text += instruction.mnemonic + " " + instruction.operands + "\n";
    return text;
}

}  // namespace ostrel::test

namespace ostrel::test {

namespace {
// The '%' right before the name keeps %ax from matching inside %eax, and the closing \b keeps %r8
// from matching %r8d: %r8d gives 4 and %r8 gives 8. Text without a general register gives 0.
int RegisterWidth(const std::string& name) {
    static const std::regex byteRegister(R"(%([abcd]l|[abcd]h|sil|dil|bpl|spl|r\d+b))");
    static const std::regex wordRegister(R"(%([abcd]x|si|di|bp|sp|r\d+w)\b)");
    static const std::regex longRegister(R"(%(e[abcd]x|esi|edi|ebp|esp|r\d+d)\b)");
    static const std::regex quadRegister(R"(%(r[abcd]x|rsi|rdi|rbp|rsp|r\d+)\b)");
    if (std::regex_search(name, byteRegister)) return 1;
    if (std::regex_search(name, longRegister)) return 4;
    if (std::regex_search(name, quadRegister)) return 8;
    if (std::regex_search(name, wordRegister)) return 2;
    return 0;
}
}  // namespace

std::set<int> GeneralMemoryMoveWidths(const std::vector<Instruction>& code) {
    std::set<int> widths;
    for (const Instruction& instruction : code) {
        const std::string& m = instruction.mnemonic;
        if (m.rfind("mov", 0) != 0 || instruction.operands.find('(') == std::string::npos) continue;
        // Moves such as movq also exist for vector registers, and would otherwise be counted by
        // their mnemonic below.
        if (instruction.operands.find("%xmm") != std::string::npos ||
            instruction.operands.find("%mm") != std::string::npos ||
            instruction.operands.find("%ymm") != std::string::npos)
            continue;
        // The width counted is that of the memory side: movzbl fills a four-byte register but
        // reads one byte.
        if (m == "movzbl" || m == "movzbw" || m == "movsbl" || m == "movsbw" || m == "movzbq" ||
            m == "movsbq" || m == "movb") {
            widths.insert(1);
        } else if (m == "movzwl" || m == "movswl" || m == "movzwq" || m == "movswq" || m == "movw") {
            widths.insert(2);
        } else if (m == "movl" || m == "movslq") {
            widths.insert(4);
        } else if (m == "movq" || m == "movabs") {
            widths.insert(8);
        } else {
            // Plain "mov": the register operand gives the width.
            const auto comma = instruction.operands.find("),");
            // A load such as "(%rsi),%eax" has "),", and the text after it, %eax, gives 4. A store
            // such as "%rax,0x8(%rdi)" has none, so the text before its first comma, %rax, gives
            // 8.
            const std::string registerPart = comma != std::string::npos
                                                 ? instruction.operands.substr(comma + 2)
                                                 : instruction.operands.substr(0, instruction.operands.find(','));
            widths.insert(RegisterWidth(registerPart));
        }
    }
    return widths;
}

}  // namespace ostrel::test
