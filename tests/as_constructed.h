// Puts one of the program's global objects back as static construction left
// it at the start of the process: every byte zero, then its constructor. The
// scenes rely on the zeroes (a first frame is recognised by a field that no
// constructor sets), so a plain assignment of a new object would not do.
#pragma once

#include <cstring>
#include <new>

template <class T>
void as_constructed(T& object)
{
    memset((void*)&object, 0, sizeof object);
    new (&object) T();
}
