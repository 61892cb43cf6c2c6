// The plain forms of operator new and delete, replaced for a test program that links failing_new.cpp: an
// allocation throws std::bad_alloc whenever the program's own `failThisAllocation` says so.
#pragma once

namespace failing_new {

// Defined by the test program; asked on every allocation of the plain forms, on any thread.
bool failThisAllocation();

}  // namespace failing_new
