// The former name of common/testing/memory_files.h, for the tests not yet moved to it.
#pragma once

#include "common/testing/memory_files.h"
