#include <cstdlib>

// Every test process, and every game binary a test starts (it inherits the environment), keeps
// its logs and any default saves in the build tree, never in the developer's own state and data
// folders. Tests of the folder rules set these variables themselves.
namespace {

const bool kTestFoldersSet = [] {
    setenv("XDG_STATE_HOME", VC_TEST_FOLDERS_ROOT "/test-state", 1);
    setenv("XDG_DATA_HOME", VC_TEST_FOLDERS_ROOT "/test-data", 1);
    return true;
}();

}  // namespace
