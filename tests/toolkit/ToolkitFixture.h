// Shared fixture of the toolkit tests: the process's application object is
// set up once; each test ends with no form left.
#pragma once

#include <gtest/gtest.h>

#include "platform/Toolkit.h"

class ToolkitTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { platform::Application->Initialize(); }
  void TearDown() override { platform::Application->DestroyForms(); }
};
