#pragma once
// How many processors this process may run on: what the batch's workers, its deflating
// threads and the cards' layout threads are sized by.

// The processors this process may run on (its affinity: what taskset, start /affinity or a
// job object leave it), at least 1; the machine's count where the system does not say.
unsigned 可用处理器数();
