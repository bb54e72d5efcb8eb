"""Names, addresses, phone numbers and e-mail addresses for generated Ilvane people.

The pools mix plain ASCII with apostrophes, hyphens and accented letters (stored as
UTF-8), and phone numbers come in the many shapes a school office types them in.
"""

LAST_NAMES = [
    "O'Brien", "D'Angelo", "N'Diaye", "O'Connor", "Müller", "Nguyễn", "Çelik", "García",
    "Núñez", "Ångström", "Kowalski", "Smith-Jones", "Van der Berg", "St. John", "Hernández",
    "López", "Pérez", "Sánchez", "Ramírez", "González", "Díaz", "Smith", "Johnson", "Lee",
    "Patel", "Kim", "Brown", "Davis", "Martinez", "Wilson", "Anderson", "Thomas", "Taylor",
    "Moore", "Jackson", "Martin", "Thompson", "White", "Harris", "Clark", "Lewis", "Robinson",
    "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Hill", "Green", "Adams",
    "Baker", "Nelson", "Carter", "Mitchell", "Roberts", "Turner", "Phillips", "Campbell",
    "Parker", "Evans", "Edwards", "Collins", "Stewart", "Morris", "Rogers", "Reed", "Cook",
    "Morgan", "Bell", "Murphy", "Bailey", "Rivera", "Cooper", "Cox", "Howard", "Ward",
    "Peterson", "Gray", "James", "Watson", "Brooks", "Kelly", "Sanders", "Price", "Bennett",
    "Wood", "Barnes", "Ross", "Coleman", "Jenkins", "Perry", "Powell", "Long", "Hughes",
    "Flores", "Washington", "Butler", "Simmons", "Foster", "Bryant", "Russell", "Griffin",
]
FIRST_NAMES = {
    "F": ["Zoë", "Siobhán", "Renée", "Chloé", "Mía", "Ana", "Emma", "Olivia", "Ava", "Sophia",
          "Isabella", "Mia", "Amelia", "Harper", "Evelyn", "Abigail", "Emily", "Ella", "Grace",
          "Lily", "Hannah", "Nora", "Aaliyah", "Camila", "Priya", "Mei", "Fatima", "Leilani"],
    "M": ["José", "François", "Andrés", "Björn", "Łukasz", "Noël", "Søren", "Liam", "Noah",
          "Oliver", "Elijah", "James", "William", "Benjamin", "Lucas", "Henry", "Jack", "Owen",
          "Mateo", "Daniel", "Ethan", "Logan", "Wei", "Arjun", "Kwame", "Diego", "Malik"],
}
STREETS = ["Main St", "Elm Ave", "O'Farrell St", "Rue de l'Église", "Cañada Rd", "Harbor Dr",
           "Mission Blvd", "Palm Ave", "Sunset Cliffs Blvd", "El Camino Real", "4th Ave",
           "Via de la Valle", "Juniper St", "Laurel Ln", "Oak Grove Ct"]
CITIES = ["San Diego", "Chula Vista", "La Jolla", "El Cajón", "National City", "Escondido",
          "Oceanside", "Santee"]
PHONE_SHAPES = ["({a}) {b}-{c}", "{a}-{b}-{c}", "{a}.{b}.{c}", "{a}{b}{c}", "{b}-{c}",
                "{b}{c}", "+1 {a} {b} {c}", "{a} {b} {c} x{x}", "  ({a}){b}-{c}  ", "1-{a}-{b}-{c}"]
SALUTATIONS = {"F": ["Ms.", "Mrs.", "Dr."], "M": ["Mr.", "Dr."]}


class People:
    """Draws people data from one random generator, so one seed gives one district."""

    def __init__(self, rng):
        self.rng = rng

    def chance(self, percent):
        return self.rng.random() * 100 < percent

    def sex(self):
        return self.rng.choice("FM")

    def last_name(self):
        return self.rng.choice(LAST_NAMES)

    def first_name(self, sex):
        return self.rng.choice(FIRST_NAMES[sex])

    def middle_name(self, sex):
        roll = self.rng.random()
        if roll < 0.35:
            return ""
        if roll < 0.6:
            return self.rng.choice("ABCDEFGHJKLMNPRSTW") + "."
        return self.first_name(sex)

    def salutation(self, sex):
        return self.rng.choice(SALUTATIONS[sex])

    def street(self):
        address = "%d %s" % (self.rng.randint(1, 9899), self.rng.choice(STREETS))
        if self.chance(12):
            address += " Apt %d" % self.rng.randint(1, 40)
        return address

    def city(self):
        return self.rng.choice(CITIES)

    def state(self):
        return "CA" if self.chance(95) else "NV"

    def zip_code(self):
        return "9%04d" % self.rng.randint(1000, 2199)

    def zip_extension(self):
        return "%04d" % self.rng.randint(1, 9999) if self.chance(30) else ""

    def phone(self):
        """A phone number in one of many office spellings; sometimes empty or missing."""
        roll = self.rng.random()
        if roll < 0.05:
            return None
        if roll < 0.1:
            return ""
        shape = self.rng.choice(PHONE_SHAPES)
        return shape.format(a=self.rng.choice(["619", "858", "760", "442"]),
                            b="%03d" % self.rng.randint(200, 999), c="%04d" % self.rng.randint(0, 9999),
                            x=self.rng.randint(1, 999))

    def extension(self):
        return str(self.rng.randint(1, 9999)) if self.chance(25) else ""

    def email(self, first, last, domain="example.org"):
        local = "".join(ch for ch in (first[:1] + last).lower() if "a" <= ch <= "z")
        return "%s%d@%s" % (local or "user", self.rng.randint(1, 99), domain)
