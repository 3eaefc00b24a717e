// SPDX-License-Identifier: Apache-2.0
#include "app/candidate_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/registry.h"
#include "platform/x87.h"

namespace ostrel {
namespace {

// Every test starts and ends with the nineteen.
class CandidateLibrary : public testing::Test {
  protected:
    // A failed assertion here skips the test body. The tests take every candidate from index
    // kBuiltInCandidateCount upwards as an added one, so a leftover from an earlier test would be
    // mistaken for this test's own.
    void SetUp() override { ASSERT_EQ(CandidateCount(), kBuiltInCandidateCount); }
    // Runs after a failed assertion in the body too, so one failing test does not leave names
    // behind that the next one would find already taken.
    void TearDown() override { RemoveAddedCandidates(); }
};

// "broken_null_name" becomes OSTREL_TEST_LIBRARY_DIR/broken_null_name.so. Nothing checks here that
// the file exists; a wrong name shows up as a refusal with another reason.
std::string TestLibrary(const std::string& name) {
    return std::string(OSTREL_TEST_LIBRARY_DIR) + "/" + name + ".so";
}

// The built-in candidates hold the first indices, so the added ones run from
// kBuiltInCandidateCount to CandidateCount() - 1. The names are copied into strings, which lets a
// test keep the result across RemoveAddedCandidates().
std::vector<std::string> AddedNames() {
    std::vector<std::string> names;
    for (int i = kBuiltInCandidateCount; i < CandidateCount(); ++i)
        names.push_back(Candidates()[static_cast<size_t>(i)].name);
    return names;
}

// One library that must be refused. The name also becomes part of the test's name, so it must be
// unique and hold just letters, digits and underscores.
struct BrokenCase {
    const char* name;
    std::string file;
    // Compared as a prefix, so it may stop before text that depends on the system, as the one
    // ending in "(" does.
    std::string reason;  // what the message says after "not loaded: "
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const BrokenCase& value, std::ostream* out) {
    *out << value.name;
}

// Creates the pipe while the list of cases is being built, before any test body runs. The process
// id keeps test programs running side by side apart.
std::string Fifo() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("ostrel_fifo_" + std::to_string(getpid()) + ".so");
    // mkfifo fails on a path that exists, such as one left by an earlier process with the same id.
    std::filesystem::remove(path);
    mkfifo(path.c_str(), 0600);
    return path.string();
}

// Long enough for any entry point here, short for the one that hangs.
constexpr std::chrono::seconds kEntryPointLimit{1};

// Each entry gives the test's name, the path handed to the loader and the start of the expected
// reason. The "1 s" expected of the hanging entry point is kEntryPointLimit, so the two must
// change together.
std::vector<BrokenCase> BrokenCases() {
    return {
        {"missing_file", "no_such_library.so", "no such file"},
        {"not_a_shared_library", TestLibrary("not_a_library"), "not a shared library that can be loaded ("},
        {"no_entry_point", TestLibrary("broken_no_entry_point"),
         "no entry point ostrel_candidates"},
        {"no_abi_version", TestLibrary("broken_no_abi_version"),
         "no ABI version (ostrel_abi_version is missing)"},
        {"wrong_abi_version", TestLibrary("broken_wrong_abi_version"),
         "ABI version 2, this program needs 1"},
        {"null_name", TestLibrary("broken_null_name"), "candidate 1 has a null name"},
        {"empty_name", TestLibrary("broken_empty_name"), "candidate 1 has an empty name"},
        {"long_name", TestLibrary("broken_long_name"),
         "the name of candidate 1 is longer than 63 characters"},
        {"unprintable_name", TestLibrary("broken_unprintable_name"),
         "the name of candidate 1 holds a character that is not printable"},
        {"taken_name", TestLibrary("broken_taken_name"),
         "the name \"Move_RTL_IA32_1\" is already taken"},
        {"twice_listed_name", TestLibrary("broken_twice_listed_name"),
         "the name \"Move_TWICE_1\" is already taken"},
        {"name_taken_in_other_case", TestLibrary("broken_name_taken_in_other_case"),
         "the name \"move_rtl_ia32_1\" is already taken"},
        {"twice_listed_in_other_case", TestLibrary("broken_twice_listed_in_other_case"),
         "the name \"MOVE_twice_1\" is already taken"},
        {"trailing_blank", TestLibrary("broken_trailing_blank"),
         "the name of candidate 1 begins or ends with a blank"},
        {"leading_blank", TestLibrary("broken_leading_blank"),
         "the name of candidate 1 begins or ends with a blank"},
        {"null_function", TestLibrary("broken_null_function"),
         "\"Move_NULL_1\" has a null function"},
        {"too_many", TestLibrary("broken_too_many"), "65 candidates, more than 64"},
        {"negative_count", TestLibrary("broken_negative_count"),
         "a negative number of candidates (-1)"},
        {"null_list", TestLibrary("broken_null_list"), "a null candidate list"},
        {"faulting_entry_point", TestLibrary("broken_faulting_entry_point"),
         "a fault in its entry point: Access violation"},
        {"hanging_entry_point", TestLibrary("broken_hanging_entry_point"),
         "its entry point ostrel_candidates did not return within 1 s"},
        {"throws_exception", TestLibrary("broken_throws_exception"),
         "its entry point ostrel_candidates threw an exception: no processor for me"},
        {"throws_int", TestLibrary("broken_throws_int"),
         "its entry point ostrel_candidates threw an exception that is not a std::exception"},
        // Loaded first in a worker process: what ends it never reaches the program.
        {"exiting_constructor", TestLibrary("broken_exiting_constructor"),
         "its code ended its worker process with exit code 0"},
        {"killing_constructor", TestLibrary("broken_killing_constructor"),
         "its code killed its worker process with SIGKILL"},
        // dlopen would wait for a writer for ever.
        {"fifo", Fifo(), "not a regular file"},
        {"folder", OSTREL_TEST_LIBRARY_DIR, "not a regular file"},
    };
}

// Takes the fixture and the parameter from separate bases, so each case also gets the check before
// and the clean-up after the test.
class BrokenLibrary : public CandidateLibrary, public testing::WithParamInterface<BrokenCase> {};

// The message names the file as given and the reason; the nineteen stay alone.
TEST_P(BrokenLibrary, IsRefusedWithTheFileAndTheReason) {
    const BrokenCase& broken = GetParam();
    const std::vector<std::string> errors = LoadCandidateLibraries({broken.file}, kEntryPointLimit).refused;
    // Must be an ASSERT: errors[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    // For null_name the message has to begin "candidate library <folder>/broken_null_name.so not
    // loaded: candidate 1 has a null name".
    EXPECT_TRUE(
        errors[0].starts_with("candidate library " + broken.file + " not loaded: " + broken.reason))
        << errors[0];
    EXPECT_EQ(CandidateCount(), kBuiltInCandidateCount);
    // A refusal must not leave changed modes behind either, because later floating-point code on
    // this thread would compute with them.
    EXPECT_EQ(ReadProcessorModes(), (ProcessorModes{kProcessFpuControlWord, kDefaultMxcsr, false}));
}

// The lambda turns the case's name into the last part of the test's name, so a single case can be
// picked with a filter such as *null_name.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenLibrary, testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The upper edge of the length rule: 63 characters load, while the long_name case above is refused
// for having more than 63.
TEST_F(CandidateLibrary, TheLongestNameAllowedLoads) {
    EXPECT_TRUE(LoadCandidateLibraries({TestLibrary("broken_longest_name")}).refused.empty());
    ASSERT_EQ(AddedNames().size(), 1u);
    EXPECT_EQ(AddedNames()[0].size(), 63u);
}

// The example's candidates follow the nineteen in the library's order; the
// libraries of one list in the list's order, a refused one in between adding nothing.
TEST_F(CandidateLibrary, CandidatesFollowTheNineteenInLoadingOrder) {
    // Loaded alone first to learn its names, which then serve as the expected tail of the mixed
    // list below.
    ASSERT_TRUE(LoadCandidateLibraries({OSTREL_EXAMPLE_LIBRARY}).refused.empty());
    const std::vector<std::string> example = AddedNames();
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(example.back(), "memmove");
    // Without this the second load of the example would be refused, its names being taken.
    RemoveAddedCandidates();

    // The refused library stands in the middle on purpose: the list must go on after it and leave
    // no gap. One error is expected, and the names are Move_FAULTY_1 followed directly by the
    // example's.
    const auto errors = LoadCandidateLibraries(
        {OSTREL_FAULTY_LIBRARY, TestLibrary("broken_null_name"), OSTREL_EXAMPLE_LIBRARY}).refused;
    EXPECT_EQ(errors.size(), 1u);
    std::vector<std::string> expected = {"Move_FAULTY_1"};
    expected.insert(expected.end(), example.begin(), example.end());
    EXPECT_EQ(AddedNames(), expected);
    // The first and the last built-in candidate keep their indices, so an index chosen before
    // loading still means the same routine.
    EXPECT_EQ(Candidates()[0].name, "Move_RTL_IA32_1");
    EXPECT_EQ(Candidates()[kBuiltInCandidateCount - 1].name, "Move_ZEP_Pas_38");

    // An added candidate is selected by index like a built-in one; the last valid index is
    // CandidateCount() - 1.
    SelectMoveFunction(CandidateCount() - 1);
    EXPECT_EQ(CurrentMoveFunction, Candidates().back().routine);
}

TEST_F(CandidateLibrary, TheSameLibraryTwiceIsRefusedTheSecondTime) {
    // The second load meets the name that the first one has just added, so the refusal speaks of a
    // taken name and the first load stays in place.
    const auto errors = LoadCandidateLibraries({OSTREL_FAULTY_LIBRARY, OSTREL_FAULTY_LIBRARY}).refused;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Move_FAULTY_1\" is already taken"), std::string::npos);
    EXPECT_EQ(AddedNames(), std::vector<std::string>{"Move_FAULTY_1"});
}

// A library that changes the modes loads; the change is named once and undone.
TEST_F(CandidateLibrary, ChangedModesAreNamedAndRestored) {
    struct ModesCase {
        std::string file;
        std::string warning;
    };
    // 1F80 and 9FC0 differ in bits 15 and 6 of MXCSR, flush-to-zero and denormals-are-zero, which
    // the start-up code linked in by -ffast-math sets. The second case changes two modes at once
    // and expects both in one warning.
    const ModesCase cases[] = {
        {TestLibrary("broken_fast_math_constructor"),
         "changed MXCSR from 1F80 to 9FC0 when loaded (built with -ffast-math?); restored"},
        {TestLibrary("broken_modes_in_entry_point"),
         "changed the x87 control word from 1332 to 033F and left the direction flag set in its entry point "
         "ostrel_candidates; restored"},
    };
    for (const ModesCase& modes : cases) {
        const LibraryMessages messages = LoadCandidateLibraries({modes.file}, kEntryPointLimit);
        EXPECT_TRUE(messages.refused.empty());
        // Searched for rather than compared with the whole list, since a warning about a path that
        // others may write can stand beside it.
        EXPECT_NE(std::find(messages.warnings.begin(), messages.warnings.end(),
                            "candidate library " + modes.file + " " + modes.warning),
                  messages.warnings.end())
            << testing::PrintToString(messages.warnings);
        EXPECT_EQ(ReadProcessorModes(), (ProcessorModes{kProcessFpuControlWord, kDefaultMxcsr, false}));
        EXPECT_EQ(AddedNames(), std::vector<std::string>{"Move_OK_1"});
        // Both libraries add Move_OK_1, so the second case would be refused if the first one's
        // candidate were still there.
        RemoveAddedCandidates();
    }
}

// A folder of the path, or the file, that others may write: loaded, with a warning naming it.
TEST_F(CandidateLibrary, APathOthersMayWriteIsNamed) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("ostrel_open_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "library.so";
    // A copy, so that the permissions of the real test library stay untouched. This library adds a
    // single candidate, which Named() counts on.
    fs::copy_file(TestLibrary("broken_longest_name"), file, fs::copy_options::overwrite_existing);
    // First state: the folder is open to everyone and the file to its owner alone. The permissions
    // are set outright, so the umask has no say in them.
    fs::permissions(folder, fs::perms::all);
    fs::permissions(file, fs::perms::owner_all);

    // The paths the warning names, separated by ", ".
    const auto Named = [&] {
        const LibraryMessages messages = LoadCandidateLibraries({file.string()}, kEntryPointLimit);
        EXPECT_TRUE(messages.refused.empty());
        EXPECT_EQ(AddedNames().size(), 1u);
        // Named() is called twice with the same library; its name has to be free again for the
        // second call.
        RemoveAddedCandidates();
        const std::string start = "candidate library " + file.string() + " loaded although others may write ";
        // Anything but exactly one warning of this form gives an empty string, in which no path is
        // found.
        if (messages.warnings.size() != 1 || !messages.warnings[0].starts_with(start)) return std::string();
        // The separators at both ends allow a search for a whole path. Otherwise the folder /tmp/x
        // would also be found inside /tmp/x/library.so, and the last check below would fail.
        return ", " + messages.warnings[0].substr(start.size()) + ", ";
    };
    // Looks for the folder among the paths instead of expecting it alone, as the temporary
    // directory above it may be named too.
    EXPECT_NE(Named().find(", " + folder.string() + ", "), std::string::npos);
    // Second state, the other way round: now the file is open and the folder closed, so the file
    // must be named and the folder must not.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_all | fs::perms::others_write);
    const std::string named = Named();
    EXPECT_NE(named.find(", " + file.string() + ", "), std::string::npos) << named;
    EXPECT_EQ(named.find(", " + folder.string() + ", "), std::string::npos) << named;
    fs::remove_all(folder);
}

TEST(CandidateLibraryFiles, TheOptionReplacesTheEnvironment) {
    using Files = std::vector<std::string>;
    EXPECT_EQ(CandidateLibraryFiles({}, nullptr), Files{});
    // The environment's value is split at colons and empty pieces are dropped, so the trailing
    // "::" adds nothing.
    EXPECT_EQ(CandidateLibraryFiles({}, "a.so:/x/b.so::"), (Files{"a.so", "/x/b.so"}));
    // With an option given, a.so from the environment is ignored. Repeated options add up in
    // order, each split at commas, and the empty piece before ",e.so" is dropped.
    EXPECT_EQ(CandidateLibraryFiles({{"c.so,d.so"}, {",e.so"}}, "a.so"),
              (Files{"c.so", "d.so", "e.so"}));
    // Given with "=", the value is one path, commas and all.
    EXPECT_EQ(CandidateLibraryFiles({{"/x/a,b.so", true}, {"c.so,d.so"}}, nullptr),
              (Files{"/x/a,b.so", "c.so", "d.so"}));
}

}  // namespace
}  // namespace ostrel
