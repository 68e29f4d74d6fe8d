# Warnings apply to our own targets only (see hr_module), never to the libraries we include.
set(HR_WARNINGS -Wall -Wextra -Wpedantic)
