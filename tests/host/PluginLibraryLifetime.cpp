// The built plug-in's library stays loaded until the test process ends.
//
// JUCE's VST3 hosting unloads the library once its last module handle goes. The library has
// thread-local storage of its own (JUCE's wrapper keeps a per-thread flag), and LeakSanitizer's
// exit-time scan walks the dynamic thread-local storage of every library it saw in use: after
// the library is gone that entry is stale, and the scan can crash instead of reporting leaks (it
// did once the library took fontconfig along). A reference taken with RTLD_NODELETE keeps the
// library mapped, so the scan reads live memory.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{
class PluginLibraryLifetime final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::string library = std::string (KLOMPAR_VST3_PATH) + "/Contents/x86_64-linux/KLOMPAR.so";
        ASSERT_NE (::dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE), nullptr) << ::dlerror();
    }
};

[[maybe_unused]] auto* const pluginLibraryLifetime = ::testing::AddGlobalTestEnvironment (new PluginLibraryLifetime);
} // namespace
