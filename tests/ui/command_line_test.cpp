#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel {
namespace {

using Texts = std::vector<std::string>;

// The option and its value leave the parameters; the batch switches stay.
TEST(CandidatesOption, IsTakenOutOfTheParameters) {
    Texts parameters = {"/C", "--candidates", "a.so,b.so", "-V", "--candidates=c.so",
                        "--", "--candidates", "d.so"};
    EXPECT_EQ(TakeCandidatesOptions(parameters), (Texts{"a.so,b.so", "c.so"}));
    EXPECT_EQ(parameters, (Texts{"/C", "-V", "--", "--candidates", "d.so"}));
}

TEST(CandidatesOption, IsNoUnknownOptionAndNeedsItsValue) {
    std::ostringstream out;
    std::ostringstream err;
    const char* withValue[] = {"ostrel", "--candidates", "--a.so", "--candidates=b.so"};
    EXPECT_EQ(RunInformationOptions(4, const_cast<char**>(withValue), out, err), std::nullopt);
    const char* without[] = {"ostrel", "--candidates"};
    EXPECT_EQ(RunInformationOptions(2, const_cast<char**>(without), out, err), 2);
    EXPECT_EQ(err.str(), "ostrel: option '--candidates' needs a list of files\n");
}

}  // namespace
}  // namespace ostrel
