"""The one error the readers raise for a file that is not what it should be."""


class FormatError(ValueError):
    """A file that is damaged or is not of the kind asked for.

    The message names the file (when it was read from one) and the reason,
    for example ``HugeWorld.lif: the file ends inside the animal section``.
    Files that cannot be opened at all raise the usual ``OSError``.
    """
