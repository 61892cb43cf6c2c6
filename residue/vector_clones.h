// The residue kernels are built once per vector width and chosen by the processor when the program loads.
// ThreadSanitizer cannot run that choice (it runs before the sanitizer has started), so a build with it takes
// the default width only.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define CALVORA_VECTOR_CLONES
#else
#define CALVORA_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
