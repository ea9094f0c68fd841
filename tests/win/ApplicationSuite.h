#pragma once
// A suite run with the program's own windows, made once as the program makes
// them at start and gone with the suite.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"

namespace hsc::testing {

class ApplicationSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCommonControls();
        application_ = std::make_unique<Application>();
        application_->CreateWindows();
    }

    static void TearDownTestSuite() {
        application_->Hooks.RemoveHook();
        application_.reset();
    }

private:
    static inline std::unique_ptr<Application> application_;
};

}  // namespace hsc::testing
