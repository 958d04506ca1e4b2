#pragma once
#include <spng.h>

#include <memory>

// A libspng context, freed with its holder; for the PNG reader only (the library's
// header is its own).
struct SpngContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngContextFree>;
