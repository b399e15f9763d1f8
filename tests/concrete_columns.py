"""A reference column for the concrete tests that move a section: 400 x 400, C30/37, eight 20 mm
bars at 50 mm from the faces (the corners and the middles of the sides), centred on (dx, dy)."""

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)


def square_column(dx=0.0, dy=0.0, steel=B500):
    s = m.ConcreteSection([(dx - 200, dy - 200), (dx + 200, dy - 200), (dx + 200, dy + 200), (dx - 200, dy + 200)],
                          C30)
    c = 150.0
    s.add_bar_array_dia([(dx + x, dy + y) for x, y in ((-c, -c), (0, -c), (c, -c), (c, 0), (c, c), (0, c), (-c, c),
                                                       (-c, 0))], 20.0, steel)
    return s
