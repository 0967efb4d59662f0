#pragma once

// Marks a function whose loops the compiler builds once for each vector unit
// below; the loader picks the one the processor has, so one binary runs
// everywhere at the speed of the machine it runs on. Only for integer code,
// or code whose float rounding cannot change (the build forbids fused
// multiply-adds).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define QUAVRION_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define QUAVRION_VECTOR_CLONES
#endif
