// Runs the deliverable cases against the one library named on the command line.
#include "TestTarget.h"

int main(int argc, char** argv)
{
    return testhost::RunTests(argc, argv, testhost::Needs::Target);
}
