#pragma once

// The device SDK libraries are built with hidden visibility; only what carries this mark is
// exported.
#define ZOHOST_EXPORT __attribute__((visibility("default")))
