"""Entry point of Tarnwell's performance engine.

Reads the Perform envelope from standard input and writes one JSON reply to
standard output. The launcher starts it with -I, which leaves the script's
own folder off the module path, so the closure package is found explicitly.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from closure.helper import main  # noqa: E402

if __name__ == "__main__":
    code = main()
    # The reply is written and flushed: leave without freeing a large performance object by object.
    sys.stderr.flush()
    os._exit(code)
