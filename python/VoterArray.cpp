// Voters handed over as a numpy array are read element by element from the array's own memory, by
// its dtype, strides and byte order, rather than through a cast to one integer type: a cast would
// truncate 4.5 to 4, wrap 2^63 to -2^63 and turn NaN into a warning and a huge negative number,
// each a different electorate than the one meant, without a sign. An electorate file refuses all of
// these, and so does an array; the first bad value is named as the file's reader names a line.
#include "VoterArray.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "model/ModelSettings.h"
#include "model/ModelState.h"

namespace py = pybind11;

namespace quorvane {

namespace {

// How the array is described at the end of every message: "(dtype float64, shape (3, 2))".
std::string Described(const py::array& Voters) {
  return "(dtype " + py::str(Voters.dtype()).cast<std::string>() +
         ", shape " + py::str(Voters.attr("shape")).cast<std::string>() + ")";
}

// "voter 3's y 4.5": the voter (1-based) and column of element (Row, Column), and its value as
// Python prints it.
std::string Named(const py::array& Voters, py::ssize_t Row, py::ssize_t Column) {
  std::string Value = py::str(Voters.attr("__getitem__")(py::make_tuple(Row, Column))).cast<std::string>();
  if (Value.size() > 40) Value = Value.substr(0, 37) + "...";
  return "voter " + std::to_string(Row + 1) + "'s " + (Column == 0 ? "x" : "y") + " " + Value;
}

[[noreturn]] void Refuse(const py::array& Voters, py::ssize_t Row, py::ssize_t Column, const std::string& What) {
  throw py::value_error("voters: " + Named(Voters, Row, Column) + " " + What + " " + Described(Voters));
}

// The element at At, of type T, stored in the array's byte order and perhaps not aligned for T.
template <typename T>
T Stored(const char* At, bool Swapped) {
  std::array<char, sizeof(T)> Bytes;
  std::memcpy(Bytes.data(), At, sizeof(T));
  if (Swapped) std::reverse(Bytes.begin(), Bytes.end());
  T Value;
  std::memcpy(&Value, Bytes.data(), sizeof(T));
  return Value;
}

// An IEEE half-precision number (numpy's float16), exactly, as a double.
double HalfValue(uint16_t Bits) {
  const double Sign = (Bits & 0x8000) != 0 ? -1.0 : 1.0;
  const int Exponent = (Bits >> 10) & 0x1f;
  const int Fraction = Bits & 0x3ff;
  if (Exponent == 0x1f) return Fraction == 0 ? Sign * HUGE_VAL : std::nan("");
  if (Exponent == 0) return Sign * std::ldexp(Fraction, -24);
  return Sign * std::ldexp(Fraction + 1024, Exponent - 25);
}

// Each voter's pair, read as T by Read and checked by Check, which gives the coordinate or refuses.
template <typename T, typename TRead, typename TCheck>
TElectorate ReadVoters(const py::array& Voters, TRead Read, TCheck Check) {
  const auto Count = Voters.shape(0);
  const char* const Data = static_cast<const char*>(Voters.data());
  const py::ssize_t RowStride = Voters.strides(0);
  const py::ssize_t ColumnStride = Voters.strides(1);
  TElectorate Electorate;
  Electorate.XY.reserve(static_cast<std::size_t>(2 * Count));
  for (py::ssize_t Row = 0; Row < Count; ++Row)
    for (py::ssize_t Column = 0; Column < 2; ++Column) {
      const T Value = Read(Data + Row * RowStride + Column * ColumnStride);
      Electorate.XY.push_back(Check(Value, Row, Column));
    }
  return Electorate;
}

template <typename T>
TElectorate ReadIntegers(const py::array& Voters, bool Swapped) {
  return ReadVoters<T>(
      Voters, [Swapped](const char* At) { return Stored<T>(At, Swapped); },
      [&Voters](T Value, py::ssize_t Row, py::ssize_t Column) {
        // Compared as the values they are, whatever the two types: 2^63 as uint64 does not wrap.
        if (std::cmp_less(Value, -MostElectoratePixel) || std::cmp_greater(Value, MostElectoratePixel))
          Refuse(Voters, Row, Column, "is outside -20000 .. 20000");
        return static_cast<int32_t>(Value);
      });
}

template <typename T, typename TRead>
TElectorate ReadWholeNumbers(const py::array& Voters, TRead Read) {
  return ReadVoters<T>(Voters, Read, [&Voters](T Value, py::ssize_t Row, py::ssize_t Column) {
    if (std::isnan(Value)) Refuse(Voters, Row, Column, "is not a number");
    if (std::isinf(Value)) Refuse(Voters, Row, Column, "is not a finite number");
    if (std::trunc(Value) != Value) Refuse(Voters, Row, Column, "is not a whole number");
    if (Value < -MostElectoratePixel || Value > MostElectoratePixel)
      Refuse(Voters, Row, Column, "is outside -20000 .. 20000");
    return static_cast<int32_t>(Value);
  });
}

template <typename T>
TElectorate ReadFloats(const py::array& Voters, bool Swapped) {
  return ReadWholeNumbers<T>(Voters, [Swapped](const char* At) { return Stored<T>(At, Swapped); });
}

}  // namespace

TElectorate ElectorateOfArray(const py::array& Voters) {
  if (Voters.ndim() != 2 || Voters.shape(1) != 2)
    throw py::value_error("voters: give N or an (N, 2) array of (x, y), not an array " + Described(Voters));
  const auto Count = Voters.shape(0);
  if (Count > MostElectorateVoters)
    throw TSettingsError("voters " + std::to_string(Count) + " is outside 0 .. " + std::to_string(MaxVoters));
  const py::dtype Type = Voters.dtype();
  const char Order = Type.byteorder();
  const bool Swapped = (Order == '>' && std::endian::native == std::endian::little) ||
                       (Order == '<' && std::endian::native == std::endian::big);
  const auto Size = Type.itemsize();
  switch (Type.kind()) {
    case 'i':
      if (Size == 1) return ReadIntegers<int8_t>(Voters, Swapped);
      if (Size == 2) return ReadIntegers<int16_t>(Voters, Swapped);
      if (Size == 4) return ReadIntegers<int32_t>(Voters, Swapped);
      if (Size == 8) return ReadIntegers<int64_t>(Voters, Swapped);
      break;
    case 'u':
      if (Size == 1) return ReadIntegers<uint8_t>(Voters, Swapped);
      if (Size == 2) return ReadIntegers<uint16_t>(Voters, Swapped);
      if (Size == 4) return ReadIntegers<uint32_t>(Voters, Swapped);
      if (Size == 8) return ReadIntegers<uint64_t>(Voters, Swapped);
      break;
    case 'f':
      if (Size == 2)
        return ReadWholeNumbers<double>(
            Voters, [Swapped](const char* At) { return HalfValue(Stored<uint16_t>(At, Swapped)); });
      if (Size == 4) return ReadFloats<float>(Voters, Swapped);
      if (Size == 8) return ReadFloats<double>(Voters, Swapped);
      // numpy's longdouble is the C compiler's long double (80-bit extended, padded, on x86-64).
      if (Size == sizeof(long double)) return ReadFloats<long double>(Voters, Swapped);
      break;
    default:
      break;
  }
  // Bools, complex numbers, text, objects, dates and records are not coordinates, whatever they hold.
  if (Count > 0) Refuse(Voters, 0, 0, "is not an integer or a whole float");
  throw py::value_error("voters: " + py::str(Voters.dtype()).cast<std::string>() +
                        " values are not integers or whole floats " + Described(Voters));
}

}  // namespace quorvane
