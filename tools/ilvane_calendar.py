"""The school year of a generated Ilvane database.

A school year is named by the calendar year in which it ends: year 2027 runs from
August 2026 to June 2027. Tests pin "today" to 13 December of the first calendar
year (2026-12-13 for 2027), so the leave dates of the generated students are laid
out around that day.
"""

import datetime

ONE_DAY = datetime.timedelta(days=1)
MIN_SCHOOL_DAYS = 180


def _nth_weekday(year, month, weekday, n):
    """The n-th (1-based) given weekday (Monday 0) of a month."""
    first = datetime.date(year, month, 1)
    return first + datetime.timedelta(days=(weekday - first.weekday()) % 7 + 7 * (n - 1))


def _monday_on_or_after(day):
    return day + datetime.timedelta(days=(7 - day.weekday()) % 7)


def holidays(year):
    """Weekday holidays of the school year ending in `year`, as {date: name}."""
    first = year - 1
    named = {
        _nth_weekday(first, 9, 0, 1): "Labor Day",
        datetime.date(first, 11, 11): "Veterans Day",
        _nth_weekday(first, 11, 3, 4): "Thanksgiving",
        _nth_weekday(first, 11, 3, 4) + ONE_DAY: "Thanksgiving Break",
        _nth_weekday(year, 1, 0, 3): "Martin Luther King Jr. Day",
        _nth_weekday(year, 2, 0, 3): "Presidents' Day",
    }
    day = datetime.date(first, 12, 21)
    while day <= datetime.date(year, 1, 1):
        named[day] = "Winter Break"
        day += ONE_DAY
    spring = _monday_on_or_after(datetime.date(year, 4, 1))
    for n in range(5):
        named[spring + datetime.timedelta(days=n)] = "Spring Break"
    return {d: name for d, name in named.items() if d.weekday() < 5}


class SchoolCalendar:
    """Weekdays from the first school day on, until `school_days` days without a holiday."""

    def __init__(self, year, school_days):
        self.year = year
        self.today = datetime.date(year - 1, 12, 13)
        self.start = _monday_on_or_after(datetime.date(year - 1, 8, 17))
        named = holidays(year)
        self.weekdays = []  # (date, holiday name or "")
        self.school_days = []
        day = self.start
        while len(self.school_days) < max(MIN_SCHOOL_DAYS, school_days):
            if day.weekday() < 5:
                name = named.get(day, "")
                self.weekdays.append((day, name))
                if not name:
                    self.school_days.append(day)
            day += ONE_DAY
        self.end = self.school_days[-1]
        self.winter_break = min(d for d, name in named.items() if name == "Winter Break")

    def school_day(self, index):
        """The school day at index (clamped to the calendar)."""
        return self.school_days[max(0, min(index, len(self.school_days) - 1))]

    def last_day_before(self, day):
        return max(d for d in self.school_days if d < day)

    def first_day_after(self, day):
        return min(d for d in self.school_days if d > day)


def stamp(day, hour=None, minute=0, second=0):
    """The stored form of a date, 'YYYY-MM-DD', or of a time stamp when an hour is given,
    'YYYY-MM-DD HH:MM:SS'; None stays NULL. Plain dates carry no time so that a
    comparison with a date literal ("LD > '2026-12-13'") leaves that day out, as
    it does on a server with a real date type."""
    if day is None:
        return None
    if hour is None:
        return "%04d-%02d-%02d" % (day.year, day.month, day.day)
    return "%04d-%02d-%02d %02d:%02d:%02d" % (day.year, day.month, day.day, hour, minute, second)
