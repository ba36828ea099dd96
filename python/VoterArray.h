// Voters given from Python as an (N, 2) array, read as strictly as an electorate file is read.
#pragma once

#include <pybind11/numpy.h>

#include "model/ElectorateFile.h"

namespace quorvane {

// The voters of an (N, 2) array: integers of any width, signed or unsigned, or floats whose values
// are all whole numbers, each within -MostElectoratePixel .. MostElectoratePixel. Any other array
// (a fraction, NaN, an infinity, a wrong shape, bools, objects, text, complex numbers) raises
// pybind11::value_error naming the first bad voter and column, the array's dtype and its shape.
// Reads the array's own memory through its strides and byte order: nothing is converted first.
TElectorate ElectorateOfArray(const pybind11::array& Voters);

}  // namespace quorvane
