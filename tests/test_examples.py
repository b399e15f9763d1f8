"""The runnable examples of the README run to the end, print what they promise, and print the
numbers that hand calculations give; the README shows their code and output as they are."""

import functools
import math
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

import tavrix

EXAMPLES = Path(__file__).resolve().parents[1] / "examples"
README = EXAMPLES.parent / "README.md"


@functools.cache
def run(name):
    env = dict(os.environ)
    # The examples import the same tavrix as these tests.
    env["PYTHONPATH"] = str(Path(tavrix.__file__).resolve().parents[1])
    done = subprocess.run([sys.executable, "-P", str(EXAMPLES / name)], capture_output=True, text=True,
                          env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    return done.stdout


def printed(name, pattern):
    """The number that the example prints where `pattern` (a regex with one group) matches."""
    match = re.search(pattern, run(name))
    assert match, pattern
    return float(match.group(1))


def row(name, label):
    """The words after `label` in the table row that starts with it, numbers as floats."""
    for line in run(name).splitlines():
        if line.strip().startswith(label):
            return [float(word) if re.fullmatch(r"-?[\d.]+", word) else word
                    for word in line.strip()[len(label):].split()]
    raise AssertionError(label)


@pytest.mark.parametrize("name, expected", [
    ("section_properties.py", ["box girder", "box + plate"]),
    ("rolled_i_section.py", ["torsion constant J", "warping constant I_w", "shear centre",
                             "largest von Mises stress", "von Mises utilisation"]),
    ("concrete_beam.py", ["M_Rd =", "action set", "elu_durable", "els_qp", "crack width w_k", "V_Rd,s"]),
    ("concrete_column.py", ["squash load", "utilisation along the moment ray", "EN 1992 5.8.9(4)",
                            "els_caracteristique"]),
    ("thin_walled_member.py", ["torsion constant K", "warping constant I_w", "twist at the free end",
                               "bimoment at the clamp"]),
])
def test_example_runs(name, expected):
    out = run(name)
    for text in expected:
        assert text in out


# Materials of the concrete examples, from EN 1992-1-1 Table 3.1 and 3.2.7.
F_CK, F_CD, F_YD, E_S = 30.0, 30.0 / 1.5, 500.0 / 1.15, 200000.0
E_CM = 22000.0 * ((F_CK + 8) / 10) ** 0.3
F_CTM = 0.30 * F_CK ** (2 / 3)
EPS_CU2, EPS_C2 = 0.0035, 0.002
# Parabola-rectangle compression block of depth x: resultant 17/21 b f_cd x at 99/238 x from
# the most compressed fibre.
ALPHA_R, DELTA_G = 17 / 21, 99 / 238


class TestConcreteBeam:
    """300 x 600, 4 HA20 at d = 550, 2 unconfined HA12 at 50 mm from the top; a 6 m span under
    g = 25 and q = 15 kN/m, psi_2 = 0.3."""

    NAME = "concrete_beam.py"
    B, H, D, D2 = 300.0, 600.0, 550.0, 50.0
    A_S, A_S2 = 4 * math.pi * 20**2 / 4, 2 * math.pi * 12**2 / 4
    M_G, M_Q = 25.0 * 6000.0**2 / 8, 15.0 * 6000.0**2 / 8

    def m_rd(self):
        # Singly reinforced: the top bars are in compression and unconfined, so carry nothing.
        x = self.A_S * F_YD / (ALPHA_R * self.B * F_CD)
        return self.A_S * F_YD * (self.D - DELTA_G * x)

    def cracked(self, m):
        """Cracked elastic section, concrete without tension: (x, sigma_c, sigma_s)."""
        alpha_e = E_S / E_CM
        # b x^2 / 2 = alpha_e A_s (d - x)
        p = alpha_e * self.A_S
        x = (-p + math.sqrt(p * p + 2 * self.B * p * self.D)) / self.B
        z = self.D - x / 3
        return x, 2 * m / (self.B * x * z), m / (self.A_S * z)

    def two_layers(self, a_yielding, a_elastic):
        """Pivot B with the layer `a_yielding` in tension past yield at depth d and the layer
        `a_elastic` in its elastic range at depth d2 from the compressed face: (x, M_Rd)."""
        a, c = ALPHA_R * self.B * F_CD, a_elastic * E_S * EPS_CU2
        # a x + c (x - d2) / x = A f_yd, times x: a x^2 + (c - A f_yd) x - c d2 = 0
        p, q = c - a_yielding * F_YD, -c * self.D2
        x = (-p + math.sqrt(p * p - 4 * a * q)) / (2 * a)
        assert abs(EPS_CU2 * (x - self.D2) / x) < F_YD / E_S
        return x, a * x * (self.D - DELTA_G * x) + c * (x - self.D2) / x * (self.D - self.D2)

    def test_ultimate_moment_against_the_stress_blocks(self):
        m_rd = printed(self.NAME, r"M_Rd = (\S+) kN\.m   pivot B")
        assert m_rd == pytest.approx(self.m_rd() / 1e6, abs=0.051)
        # The rectangular block (lambda 0.8, eta 1) differs from the parabola-rectangle by a few
        # tenths of a percent: A_s f_yd (d - 0.4 x).
        x = self.A_S * F_YD / (0.8 * self.B * F_CD)
        assert m_rd == pytest.approx(self.A_S * F_YD * (self.D - 0.4 * x) / 1e6, rel=5e-3)

    def test_confined_top_bars_carry_compression(self):
        x, m = self.two_layers(self.A_S, self.A_S2)
        assert x > self.D2  # the top bars are compressed
        got = printed(self.NAME, r"confined=True \(they carry compression\): M_Rd = (\S+) kN\.m")
        assert got == pytest.approx(m / 1e6, abs=0.051)

    def test_hogging_moment(self):
        # The bottom compressed: the 2 HA12 yield in tension and the neutral axis rises until the
        # bottom bars, 50 mm up, sit just above it, in elastic tension (compressed, they would
        # carry nothing).
        x, m = self.two_layers(self.A_S2, self.A_S)
        assert x < self.D2
        got = printed(self.NAME, r"hogging \(theta = pi\): M_Rd = (\S+) kN\.m")
        assert got == pytest.approx(m / 1e6, abs=0.051)

    def test_the_governing_ultimate_combination(self):
        state, m_x, ratio, justified = row(self.NAME, "G[def]+Q ")
        assert (state, justified) == ("elu_durable", "yes")
        m_ed = 1.35 * self.M_G + 1.5 * self.M_Q  # EN 1990 Eq 6.10
        assert m_x == pytest.approx(-m_ed / 1e6, abs=0.051)
        assert ratio == pytest.approx(m_ed / self.m_rd(), abs=5.1e-4)

    def test_service_stresses_of_the_cracked_section(self):
        _, sigma_c, sigma_s = self.cracked(self.M_G + self.M_Q)
        assert printed(self.NAME, r"sigma_c = (\S+) MPa") == pytest.approx(sigma_c, abs=0.051)
        assert printed(self.NAME, r"sigma_s = (\S+) MPa") == pytest.approx(sigma_s, abs=0.051)

    def test_crack_width_by_en1992_7_3_4(self):
        x, _, sigma_s = self.cracked(self.M_G + 0.3 * self.M_Q)
        h_c_eff = min(2.5 * (self.H - self.D), (self.H - x) / 3, self.H / 2)  # 7.3.2(3)
        rho = self.A_S / (self.B * h_c_eff)
        cover, phi = self.H - self.D - 10.0, 20.0
        s_r_max = 3.4 * cover + 0.8 * 0.5 * 0.425 * phi / rho  # Eq 7.11
        alpha_e = E_S / E_CM
        eps = max((sigma_s - 0.4 * F_CTM / rho * (1 + alpha_e * rho)) / E_S, 0.6 * sigma_s / E_S)  # Eq 7.9
        assert printed(self.NAME, r"s_r,max = (\S+) mm") == pytest.approx(s_r_max, abs=0.051)
        assert printed(self.NAME, r"crack width w_k = (\S+) mm") == pytest.approx(s_r_max * eps, abs=5.1e-4)

    def test_shear_resistances_by_en1992_6_2(self):
        v_ed = 1.35 * 25.0 * 3000.0 + 1.5 * 15.0 * 3000.0
        assert printed(self.NAME, r"V_Ed = (\S+) kN") == pytest.approx(v_ed / 1e3, abs=0.0051)
        d, z = self.D, 0.9 * self.D
        k = 1 + math.sqrt(200 / d)
        rho_l = self.A_S / (self.B * d)
        v_rd_c = max(0.18 / 1.5 * k * (100 * rho_l * F_CK) ** (1 / 3), 0.035 * k**1.5 * math.sqrt(F_CK)) * self.B * d
        # cot theta = 2.5 resists V_Ed: the flattest strut allowed.
        nu1 = 0.6 * (1 - F_CK / 250)
        v_rd_max = self.B * z * nu1 * F_CD / (2.5 + 1 / 2.5)  # Eq 6.9
        v_rd_s = 2 * math.pi * 8**2 / 4 / 200 * z * F_YD * 2.5  # Eq 6.8
        assert v_rd_max > v_ed
        assert printed(self.NAME, r"V_Rd,c = (\S+) kN") == pytest.approx(v_rd_c / 1e3, abs=0.051)
        assert printed(self.NAME, r"V_Rd,s = (\S+) kN") == pytest.approx(v_rd_s / 1e3, abs=0.051)
        assert printed(self.NAME, r"V_Rd,max = (\S+) kN") == pytest.approx(v_rd_max / 1e3, abs=0.051)


class TestConcreteColumn:
    """400 x 400 about its centroid, 8 HA20 (corners and mid-sides, 150 mm off the axes),
    confined; N_Ed = 1.35 (-1000) + 1.5 (-450) kN."""

    NAME = "concrete_column.py"
    A, A_BAR = 400.0, math.pi * 20**2 / 4
    LAYERS = [(150.0, 3), (0.0, 2), (-150.0, 3)]  # (y, number of bars)
    N_ED = 1.35 * -1000e3 + 1.5 * -450e3

    def test_the_ends_of_the_n_m_diagram(self):
        a_s = 8 * self.A_BAR
        # Uniform shortening eps_c2: the concrete at f_cd, the bars at E_s eps_c2 (below f_yd).
        squash = -(self.A**2 * F_CD + a_s * min(E_S * EPS_C2, F_YD))
        assert printed(self.NAME, r"squash load (\S+) kN \(A_c") == pytest.approx(squash / 1e3, abs=0.051)
        assert printed(self.NAME, r"pure tension (\S+) kN") == pytest.approx(a_s * F_YD / 1e3, abs=0.051)
        unconfined = printed(self.NAME, r"unconfined carry no compression: squash load (\S+) kN")
        assert unconfined == pytest.approx(-self.A**2 * F_CD / 1e3, abs=0.051)

    def forces(self, x):
        """(N, M_x about the centroid) of the pivot-B plane with neutral-axis depth x from the top."""
        top = self.A / 2
        compression = ALPHA_R * self.A * F_CD * x
        n, m = -compression, -compression * (top - DELTA_G * x)
        for y, count in self.LAYERS:
            strain = -EPS_CU2 * (x - (top - y)) / x
            force = count * self.A_BAR * max(-F_YD, min(F_YD, E_S * strain))
            n, m = n + force, m + force * y
        return n, m

    def test_uniaxial_moment_at_the_design_axial_force(self):
        lo, hi = 1.0, self.A  # the depth whose axial force is N_Ed, by bisection
        for _ in range(100):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if self.forces(mid)[0] > self.N_ED else (lo, mid)
        n, m = self.forces(lo)
        assert n == pytest.approx(self.N_ED, rel=1e-9)
        got = printed(self.NAME, r"M_Rd,x = (\S+) kN\.m, M_Rd,y")
        assert got == pytest.approx(-m / 1e6, abs=0.051)
        assert printed(self.NAME, r"M_Rd,y = (\S+) kN\.m") == got  # the square section


class TestThinWalledMember:
    NAME = "thin_walled_member.py"
    B, H, TF, TW = 200.0, 400.0, 15.0, 10.0  # the I, mid-line dimensions
    BB, HB, TB, TWB = 300.0, 500.0, 16.0, 12.0  # the box
    E, G = 210000.0, 210000.0 / 2.6
    LENGTH, TORQUE = 3000.0, 2.0e6

    def k_i(self):
        return (2 * self.B * self.TF**3 + self.H * self.TW**3) / 3  # St Venant, sum t^3 L / 3

    def i_omega(self):
        return self.TF * self.B**3 * self.H**2 / 24

    def test_section_constants_against_st_venant_and_bredt(self):
        k_i, k_box = row(self.NAME, "torsion constant K [cm4]")
        assert k_i == pytest.approx(self.k_i() / 1e4, abs=0.051)
        bredt = 4 * (self.BB * self.HB) ** 2 / (2 * self.BB / self.TB + 2 * self.HB / self.TWB)
        k0_box = (2 * self.BB * self.TB**3 + 2 * self.HB * self.TWB**3) / 3
        assert row(self.NAME, "closed cell K_1 [cm4]")[1] == pytest.approx(bredt / 1e4, abs=0.051)
        assert k_box == pytest.approx((bredt + k0_box) / 1e4, abs=0.051)
        assert row(self.NAME, "warping constant I_w [cm6]")[0] == pytest.approx(self.i_omega() / 1e6, abs=0.51)
        # The cell's flow carries the share K_1 / K of the torque: tau = T (K_1 / K) / (2 A t).
        tau = self.TORQUE * bredt / (bredt + k0_box) / (2 * self.BB * self.HB * self.TWB)
        assert printed(self.NAME, r"largest shear stress (\S+) MPa") == pytest.approx(tau, abs=5.1e-4)

    def test_twist_and_bimoment_of_the_i_cantilever(self):
        # Clamped at x = 0 (no twist, no warping), free end under T:
        # theta(L) = T / (G K) (L - tanh(lambda L) / lambda), B(0) = T tanh(lambda L) / lambda.
        gk = self.G * self.k_i()
        lam = math.sqrt(gk / (self.E * self.i_omega()))
        decay = math.tanh(lam * self.LENGTH) / lam
        twist = row(self.NAME, "twist at the free end [mrad]")[0]
        assert twist == pytest.approx(self.TORQUE / gk * (self.LENGTH - decay) * 1e3, rel=1e-4)
        bimoment = row(self.NAME, "bimoment at the clamp [kN.m2]")[0]
        assert bimoment == pytest.approx(self.TORQUE * decay / 1e9, rel=1e-4)
        # Normal stress at a flange tip, where omega = b h / 4.
        stress = row(self.NAME, "warping stress B omega_max / I_w [MPa]")[0]
        assert stress == pytest.approx(self.TORQUE * decay * self.B * self.H / 4 / self.i_omega(), rel=1e-4)


def readme_examples():
    """(name, code lines, output lines) of every example that the README shows."""
    shown = re.findall(r"```python\n# examples/(\S+)\n(.*?)```\n\n```text\n(.*?)```", README.read_text(), re.S)
    return [(name, code.splitlines(), out.splitlines()) for name, code, out in shown]


def in_order(shown, lines):
    """Whether every shown line but the "..." ones is among `lines`, in the same order."""
    remaining = iter(lines)
    return all(any(line == have for have in remaining) for line in shown if line.strip() != "...")


def test_the_readme_shows_the_examples_as_they_are():
    examples = readme_examples()
    assert [name for name, *_ in examples] == ["concrete_beam.py", "concrete_column.py", "thin_walled_member.py"]
    for name, code, out in examples:
        assert in_order(code, (EXAMPLES / name).read_text().splitlines()), name
        assert in_order(out, run(name).splitlines()), name
