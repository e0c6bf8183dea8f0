/*
 * Passes the command line to the shared GL test runner and returns its result.
 */
#include "render/support/GLTestContext.h"

int main(int argc, char** argv)
{
    return tarn::test::runGLTests(argc, argv);
}
