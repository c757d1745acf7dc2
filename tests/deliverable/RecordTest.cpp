// The registration record of a deliverable, byte for byte as the host reads
// it, for either build.
#include "RecordChecks.h"

namespace {

using libhost::Host;

using Record = Host;

TEST_F(Record, TheLibraryIsTheDeliverableForItsBuildAndParameterCount)
{
    EXPECT_EQ(testhost::Target().deliverable, testhost::ExpectedDeliverable(N(), Answers().tag));
}

TEST_F(Record, GetInfoAsTheFirstCallAnswersTheRecordAndTheExtendedBlockBehindIt)
{
    libhost::ExpectRecord(library, Call(hostcode::GetInfo));
}

} // namespace
