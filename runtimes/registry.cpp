// Binds the runtime numbers to the entries of the five builds.
#include "runtimes/registry.h"

const RuntimeBinding RUNTIME_TABLE[RUNTIME_COUNT] = {
    {debugspace::zuvmain, debugspace::FloatCheckValue},
    {sse3space::zuvmain, sse3space::FloatCheckValue},
    {sse2space::zuvmain, sse2space::FloatCheckValue},
    {sse3fastspace::zuvmain, sse3fastspace::FloatCheckValue},
    {genericspace::zuvmain, genericspace::FloatCheckValue},
};
