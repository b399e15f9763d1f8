"""A simply supported reinforced-concrete beam, 300 x 600, C30/37 and B500B: its ultimate
moment set beside the rectangular-stress-block hand value, an action set justified at the
ultimate and service limit states, the stresses and crack width in service, and the shear
check at the support with vertical links.

Axes: x across the beam, y upwards, origin at the lower-left corner of the section. Moments
are m_x = integral of sigma y dA about the coordinate origin, compression negative: a sagging
moment, which compresses the top fibres (largest y), is negative.
"""

import math

from tavrix import _tavrix as tx

B, H = 300.0, 600.0  # width and depth, mm
D = 550.0  # effective depth of the bottom bars (cover to the bar centre 50 mm)
concrete = tx.ConcreteMaterial.eurocode(30)  # C30/37, gamma_c 1.5, parabola-rectangle law
steel = tx.SteelMaterial.eurocode(500)  # B500, gamma_s 1.15, class B, horizontal top branch


def beam_section(top_bars_confined=False):
    """The outline as a list of (x, y) tuples, then the bars by diameter (mm)."""
    section = tx.ConcreteSection([(0.0, 0.0), (B, 0.0), (B, H), (0.0, H)], concrete)
    section.add_bar_array_dia([(50.0 + 200.0 * i / 3, H - D) for i in range(4)], 20.0, steel)  # 4 HA20
    section.add_bar_array_dia([(50.0, 550.0), (250.0, 550.0)], 12.0, steel,  # 2 HA12 hangers
                              confined=top_bars_confined)
    return section


beam = beam_section()
a_s = 4 * tx.ConcreteSection.rebar_area(20.0)

print(f"beam {B:.0f} x {H:.0f}, C30/37, B500: 4 HA20 at d = {D:.0f} mm, 2 HA12 at the top")

# Ultimate bending, theta = 0: the neutral axis is horizontal and the top is compressed.
uls = beam.ultimate_bending()
print()
print("ultimate bending, sagging")
print(f"  M_Rd = {-uls.m_x / 1e6:.1f} kN.m   pivot {uls.pivot}, neutral axis x = {uls.d_n:.1f} mm "
      f"(x/d = {uls.k_u:.3f})")
x_block = a_s * steel.f_yd / (0.8 * B * concrete.f_cd)
m_block = a_s * steel.f_yd * (D - 0.4 * x_block)
print(f"  by hand, rectangular stress block: A_s f_yd (d - 0.4 x) = {m_block / 1e6:.1f} kN.m "
      f"(x = {x_block:.1f} mm)")

# The top bars lie in the compressed zone, where a bar carries nothing unless it is confined.
print(f"  with the top bars confined=True (they carry compression): "
      f"M_Rd = {-beam_section(top_bars_confined=True).ultimate_bending().m_x / 1e6:.1f} kN.m")
hogging = beam.ultimate_bending(theta=math.pi)  # bottom compressed, the 2 HA12 in tension
print(f"  hogging (theta = pi): M_Rd = {hogging.m_x / 1e6:.1f} kN.m")

# Actions of a 6 m span: permanent g = 25 kN/m, variable q = 15 kN/m, psi_2 = 0.3.
SPAN, G, Q, PSI2 = 6000.0, 25.0, 15.0, 0.3  # mm, N/mm (= kN/m)
m_g, m_q = -G * SPAN**2 / 8, -Q * SPAN**2 / 8  # midspan, N.mm (sagging: negative)
deck = tx.Sollicitation("beam B1")  # efforts about the gross centroid and principal axes
for limit_state, nature, favourable, unfavourable in [
    ("elu", "G", 1.0, 1.35), ("elu", "Q", 0.0, 1.5),  # EN 1990 Eq 6.10
    ("els_char", "G", 1.0, 1.0), ("els_qp", "G", 1.0, 1.0),
]:
    deck.set_ponderation(limit_state, nature, favourable, unfavourable)
for limit_state, psi in [("elu", 1.0), ("els_char", 1.0), ("els_qp", PSI2)]:
    deck.add_action("G", m_x=m_g, limit_state=limit_state, label="G")
    deck.add_action("Q", m_x=psi * m_q, limit_state=limit_state, label="Q" if psi == 1.0 else "psi2 Q")

print()
print(f"action set '{deck.name}': M_G = {-m_g / 1e6:.1f} kN.m, M_Q = {-m_q / 1e6:.1f} kN.m at midspan")
report = beam.justify(deck, crack=True)
print(f"  {'combination':<16}{'limit state':<22}{'M_x [kN.m]':>11}{'ratio':>8}  justified")
for verdict in report.verdicts:
    m_x = verdict.target[2]  # the target is (n, m_y, m_x)
    print(f"  {verdict.label:<16}{verdict.limit_state:<22}{m_x / 1e6:>11.1f}{verdict.ratio:>8.3f}  "
          f"{'yes' if verdict.justified else 'NO'}")
print(f"  largest ratio {report.max_ratio:.3f}: {'justified' if report.justified else 'NOT justified'}")

# Service: stresses under the characteristic combination, crack width under the
# quasi-permanent one (cracked section, short-term modulus E_cm).
m_char, m_qp = m_g + m_q, m_g + PSI2 * m_q
sls = beam.sls_stress(0.0, m_char, 0.0, "characteristic")
print()
print(f"service, characteristic M = {-m_char / 1e6:.1f} kN.m")
print(f"  concrete sigma_c = {sls.sigma_c:.1f} MPa, limit 0.6 f_ck = {sls.sigma_c_limit:.1f}")
print(f"  steel    sigma_s = {sls.sigma_s:.1f} MPa, limit 0.8 f_yk = {sls.sigma_s_limit:.1f}: "
      f"{'ok' if sls.ok else 'NOT ok'}")
crack = beam.crack_width_section(0.0, m_qp, 0.0, kt=0.4, w_max=0.3)
print(f"service, quasi-permanent M = {-m_qp / 1e6:.2f} kN.m")
print(f"  crack width w_k = {crack.w_k:.3f} mm, limit 0.3: {'ok' if crack.ok else 'NOT ok'} "
      f"(s_r,max = {crack.s_r_max:.1f} mm, eps_sm - eps_cm = {crack.eps_diff:.3e})")

# Shear at the support: vertical links HA8, two legs every 200 mm.
v_ed = 1.35 * G * SPAN / 2 + 1.5 * Q * SPAN / 2
asw_s = 2 * tx.ConcreteSection.rebar_area(8.0) / 200.0
shear = beam.shear(v_ed, asw_s=asw_s)
print()
print(f"shear at the support, V_Ed = {v_ed / 1e3:.2f} kN, links 2 legs HA8 / 200 mm "
      f"(A_sw/s = {asw_s:.3f} mm2/mm)")
print(f"  V_Rd,c = {shear.v_rd_c / 1e3:.1f} kN without links: "
      f"{'links required' if shear.links_required else 'no links required'}")
print(f"  V_Rd,s = {shear.v_rd_s / 1e3:.1f} kN (cot theta = {shear.cot_theta:.2f}, z = {shear.z:.0f} mm), "
      f"V_Rd,max = {shear.v_rd_max / 1e3:.1f} kN: {'ok' if shear.ok else 'NOT ok'}")
print(f"  minimum links A_sw/s = {shear.asw_s_min:.3f} mm2/mm, needed {shear.asw_s_req:.3f} mm2/mm")
