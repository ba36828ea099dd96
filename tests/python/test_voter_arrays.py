"""Voters given as an array are taken exactly as an electorate file's are: integers of any width, or
floats that are all whole numbers, within -20000 .. 20000. Anything else is refused with the first
bad voter, its column, the array's dtype and its shape, never converted on the way in; every case
here runs with warnings as errors, since a cast would announce itself with a RuntimeWarning."""

import warnings

import numpy as np
import pytest

import quorvane as qv

# Whole values that every dtype below holds exactly (int8 and uint8 too), spread over the plane's
# first cells so that a run has something to count.
BASE = np.array([[0, 0], [5, 7], [12, 120], [127, 3], [64, 64], [100, 101], [33, 90], [7, 127], [90, 15],
                 [120, 120]], dtype=np.int32)


def fortran(array):
    return np.asfortranarray(array)


def strided(array):
    """The same values as a view that skips every other row and column of a wider array."""
    wide = np.full((2 * len(array), 4), -1, dtype=array.dtype)
    wide[::2, 1::2] = array
    view = wide[::2, 1::2]
    assert not view.flags.c_contiguous and not view.flags.f_contiguous
    return view


def reversed_rows(array):
    """The same values through negative strides."""
    view = array[::-1].copy()[::-1]
    assert view.strides[0] < 0
    return view


def transposed(array):
    view = array.T.copy().T
    assert view.flags.f_contiguous and not view.flags.c_contiguous
    return view


GOOD = [
    ("int8", lambda: BASE.astype(np.int8)),
    ("int16", lambda: BASE.astype(np.int16)),
    ("int64", lambda: BASE.astype(np.int64)),
    ("uint8", lambda: BASE.astype(np.uint8)),
    ("uint16", lambda: BASE.astype(np.uint16)),
    ("uint32", lambda: BASE.astype(np.uint32)),
    ("uint64", lambda: BASE.astype(np.uint64)),
    ("float16", lambda: BASE.astype(np.float16)),
    ("float32", lambda: BASE.astype(np.float32)),
    ("float64", lambda: BASE.astype(np.float64)),
    ("longdouble", lambda: BASE.astype(np.longdouble)),
    ("big-endian int32", lambda: BASE.astype(">i4")),
    ("big-endian float64", lambda: BASE.astype(">f8")),
    ("non-contiguous int64 slice", lambda: strided(BASE.astype(np.int64))),
    ("non-contiguous float32 slice", lambda: strided(BASE.astype(np.float32))),
    ("reversed rows int16", lambda: reversed_rows(BASE.astype(np.int16))),
    ("Fortran order int32", lambda: fortran(BASE)),
    ("transposed float64", lambda: transposed(BASE.astype(np.float64))),
    ("list of ints", lambda: BASE.tolist()),
    ("list of whole floats", lambda: BASE.astype(float).tolist()),
    ("masked array, nothing masked", lambda: np.ma.masked_array(BASE.astype(np.int16))),
]


def population(voters):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        return qv.Population(seed=3, parties=3, voters=voters)


@pytest.fixture(scope="module")
def expected():
    pop = population(BASE)
    return pop.voters.copy(), pop.run(rounds=20).frame()


@pytest.mark.parametrize("name, make", GOOD, ids=[name for name, _ in GOOD])
def test_whole_values_of_any_dtype_build_the_same_population(name, make, expected):
    voters, frame = expected
    pop = population(make())
    np.testing.assert_array_equal(pop.voters, voters)
    assert pop.voters.dtype == np.int32
    assert pop.run(rounds=20).frame().equals(frame)


def test_the_extremes_are_read_in_every_dtype_that_holds_them():
    extremes = np.array([[-20000, 20000], [20000, -20000], [0, 0]], dtype=np.int32)
    for dtype in (np.int16, np.int32, np.int64, np.float16, np.float32, np.float64, np.longdouble, ">i8", "<f4"):
        np.testing.assert_array_equal(population(extremes.astype(dtype)).voters, extremes, err_msg=str(dtype))
    unsigned = np.array([[20000, 0], [0, 20000]], dtype=np.uint64)
    np.testing.assert_array_equal(population(unsigned).voters, unsigned.astype(np.int32))


def test_no_voters_and_a_count_stay_as_they_were():
    assert population(np.zeros((0, 2))).voters.shape == (0, 2)
    assert population(np.zeros((0, 2), dtype=np.uint8)).voters.shape == (0, 2)
    assert population(0).voters.shape == (0, 2)
    assert population(250).voters.shape == (250, 2)
    # A 0-d array is a count, as the number it holds is, for a population and a sweep alike.
    assert population(np.array(250)).voters.shape == (250, 2)
    swept = qv.sweep(seeds=[1], voters=np.array(40, dtype=np.uint16), parties=2, rounds=2)
    assert swept.summary["voters"].tolist() == [40]
    with pytest.raises(ValueError, match=r"^voters: '2\.5' is not accepted; give a whole number"):
        population(np.array(2.5))


def test_rows_of_different_lengths_are_refused_as_voters():
    with pytest.raises(ValueError, match=r"^voters: give N or an \(N, 2\) array of \(x, y\), not rows of different "
                                         r"lengths \(.*inhomogeneous"):
        population([[1, 2], [3]])


def with_one(dtype, row, column, value, rows=3):
    array = np.zeros((rows, 2), dtype=dtype)
    array[row, column] = value
    return array


# voters, the message
BAD = [
    (np.array([[100.7, 200.2], [-3.9, 150.5]]),
     "voters: voter 1's x 100.7 is not a whole number (dtype float64, shape (2, 2))"),
    (with_one(np.float64, 2, 1, 4.5), "voters: voter 3's y 4.5 is not a whole number (dtype float64, shape (3, 2))"),
    (with_one(np.float64, 1, 0, np.nan), "voters: voter 2's x nan is not a number (dtype float64, shape (3, 2))"),
    (with_one(np.float64, 0, 1, np.inf), "voters: voter 1's y inf is not a finite number (dtype float64, shape (3, 2))"),
    (with_one(np.float32, 2, 0, -np.inf),
     "voters: voter 3's x -inf is not a finite number (dtype float32, shape (3, 2))"),
    (with_one(np.float32, 1, 1, 0.5), "voters: voter 2's y 0.5 is not a whole number (dtype float32, shape (3, 2))"),
    (with_one(np.float16, 1, 0, np.nan), "voters: voter 2's x nan is not a number (dtype float16, shape (3, 2))"),
    (with_one(np.float16, 0, 0, 0.0009765625),
     "voters: voter 1's x 0.000977 is not a whole number (dtype float16, shape (3, 2))"),
    (with_one(np.longdouble, 2, 1, np.longdouble(1) / 4),
     f"voters: voter 3's y 0.25 is not a whole number (dtype {np.dtype(np.longdouble)}, shape (3, 2))"),
    (with_one(">f8", 1, 1, 2.5), "voters: voter 2's y 2.5 is not a whole number (dtype >f8, shape (3, 2))"),
    (with_one(np.float64, 1, 0, 20001.0),
     "voters: voter 2's x 20001.0 is outside -20000 .. 20000 (dtype float64, shape (3, 2))"),
    (with_one(np.float64, 0, 1, -1e300),
     "voters: voter 1's y -1e+300 is outside -20000 .. 20000 (dtype float64, shape (3, 2))"),
    (with_one(np.float16, 2, 1, 30000),
     "voters: voter 3's y 30000.0 is outside -20000 .. 20000 (dtype float16, shape (3, 2))"),
    (with_one(np.uint64, 0, 0, 2 ** 63),
     "voters: voter 1's x 9223372036854775808 is outside -20000 .. 20000 (dtype uint64, shape (3, 2))"),
    (with_one(np.uint64, 1, 1, 2 ** 64 - 1),
     "voters: voter 2's y 18446744073709551615 is outside -20000 .. 20000 (dtype uint64, shape (3, 2))"),
    (with_one(np.int64, 2, 1, -2 ** 63),
     "voters: voter 3's y -9223372036854775808 is outside -20000 .. 20000 (dtype int64, shape (3, 2))"),
    (with_one(np.uint32, 1, 0, 2 ** 32 - 1),
     "voters: voter 2's x 4294967295 is outside -20000 .. 20000 (dtype uint32, shape (3, 2))"),
    (with_one(np.int16, 2, 0, -20001),
     "voters: voter 3's x -20001 is outside -20000 .. 20000 (dtype int16, shape (3, 2))"),
    (with_one(">i8", 0, 1, 20001), "voters: voter 1's y 20001 is outside -20000 .. 20000 (dtype >i8, shape (3, 2))"),
    (strided(with_one(np.float64, 2, 1, 0.5)),
     "voters: voter 3's y 0.5 is not a whole number (dtype float64, shape (3, 2))"),
    (transposed(with_one(np.int64, 1, 0, 40000)),
     "voters: voter 2's x 40000 is outside -20000 .. 20000 (dtype int64, shape (3, 2))"),
    (np.array([[True, False], [False, True]]),
     "voters: voter 1's x True is not an integer or a whole float (dtype bool, shape (2, 2))"),
    (np.array([[1 + 0j, 2], [3, 4]]),
     "voters: voter 1's x (1+0j) is not an integer or a whole float (dtype complex128, shape (2, 2))"),
    (np.array([[1, 2], [3, None]], dtype=object),
     "voters: voter 1's x 1 is not an integer or a whole float (dtype object, shape (2, 2))"),
    ([[1, 2], [3, 2 ** 70]], "voters: voter 1's x 1 is not an integer or a whole float (dtype object, shape (2, 2))"),
    ([["10", "20"]], "voters: voter 1's x 10 is not an integer or a whole float (dtype <U2, shape (1, 2))"),
    (np.array([[5, 6]], dtype="m8[s]"),
     "voters: voter 1's x 5 seconds is not an integer or a whole float (dtype timedelta64[s], shape (1, 2))"),
    (np.ma.masked_array([[1, 2], [3, 4]], mask=[[0, 0], [0, 1]]),
     "voters: voter 2's y is masked (dtype int64, shape (2, 2))"),
    (np.zeros((0, 2), dtype=bool), "voters: bool values are not integers or whole floats (dtype bool, shape (0, 2))"),
    (np.zeros((3, 3)), "voters: give N or an (N, 2) array of (x, y), not an array (dtype float64, shape (3, 3))"),
    ([10, 20], "voters: give N or an (N, 2) array of (x, y), not an array (dtype int64, shape (2,))"),
    (np.zeros((2, 2, 2), dtype=np.int32),
     "voters: give N or an (N, 2) array of (x, y), not an array (dtype int32, shape (2, 2, 2))"),
    (np.zeros((4, 1), dtype=np.uint8),
     "voters: give N or an (N, 2) array of (x, y), not an array (dtype uint8, shape (4, 1))"),
]


@pytest.mark.parametrize("voters, message", BAD, ids=[message.split(" is ")[0] + f" #{i}" for i, (_, message) in
                                                       enumerate(BAD)])
def test_anything_else_is_refused_with_the_first_bad_voter(voters, message):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(ValueError) as refused:
            qv.Population(seed=1, voters=voters)
    assert str(refused.value) == message
