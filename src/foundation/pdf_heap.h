#pragma once

namespace kovaro {

/// Qt's PDF engine (behind every PDF file and every print job, which reaches the print server as
/// PDF) takes two buffers of 10 MB for every page it finishes. glibc maps a block of that size
/// afresh each time (its own threshold only moves up to the size of a freed block, and a block of
/// just that size is mapped again), and the kernel clears its pages each time: that took longer than
/// drawing the page. Called before painting on a PDF or a printer: from then on, blocks up to 32 MB
/// come from the heap, which keeps up to 64 MB free before it hands memory back, the values glibc's
/// own adjustment aims at. Once per process; later calls do nothing.
void keepPdfPageBuffersInHeap();

} // namespace kovaro
