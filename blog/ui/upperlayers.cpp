/*
 * Hands out one UpperLayers, built on first use and shared everywhere.
 */
#include "blog/ui/upperlayers.h"

UpperLayers &upperLayers()
{
    static UpperLayers layers;
    return layers;
}
