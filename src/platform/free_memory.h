#pragma once
// Handing the heap's free memory back to the system.

namespace quillon {

// Gives back to the system what the heap holds free. The C library keeps freed memory for
// later requests; after a large passing structure (a ruler's network over a large
// drawing, its reply) that is hundreds of megabytes nobody uses. Called when a document is
// closed or replaced, when what it took has just been freed. Keeps a free total below
// 64 MB, which is cheaper to keep than to give back and fault in again. Does nothing where
// the C library has no such call.
void returnFreeMemoryToSystem();

}  // namespace quillon
