/*
 * Asks the kernel for batch scheduling; if refused, the old policy stays.
 */
#include "scheduling.h"

#include <sched.h>

void run_as_batch()
{
    struct sched_param normal = {};
    sched_setscheduler(0, SCHED_BATCH, &normal);
}
