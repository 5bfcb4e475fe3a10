// A low declaration.
#pragma once

int Low();
