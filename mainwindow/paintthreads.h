#pragma once

// Qt's raster painting splits a large fill (a scroll bar's groove, a scaled picture) into
// pieces, hands them to the global thread pool and waits until all are done. A pool thread
// that cannot be created (no address space left for its stack, too many threads) is never
// started, so its piece is never done and the window waits for it forever.
//
// startPaintThreads() starts every thread the pool may use and keeps them for the life of
// the process, so that painting never needs a thread that is not there yet. Once per
// process; later calls do nothing. The wait for the threads is bounded: where one cannot be
// started even now, the window starts anyway.
void startPaintThreads();
