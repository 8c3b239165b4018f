// The CT-e store: the service values and ICMS to the cent, the checks listed together, the save
// as its rows in the main, receivables and cash-book databases by payment form, and a save that
// fails or whose process is killed leaving the whole of it or nothing.
#include "ChavesTeste.h"
#include "CteFixture.h"
#include "tests/support/FalhaCommit.h"

#include <data/dtmAplicativo.h>
#include <platform/db/TwoPhase.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>
#include <ostream>

namespace {

using namespace vk::cte;
using vk::Decimal;

// Adds nothing to the fixture; it gives the tests of the save a suite name of their own, which the
// killed-process tests below build on.
class GravacaoCte : public vk::test::CteFixture {};

// Plain arithmetic on a CteDigitado, with no database. Expected values are compared as text after
// rounding to two places, so a cent of difference shows.
TEST(ValoresCte, TotalIcmsAndInstalmentsToTheCent)
{
    struct Caso {
        const char* nome;
        int fre, seg, desc, pesoFrt;
        int cst;
        int base, aliq;
        const char *total, *bc, *icms;
    };
    // Worked through: 80 % of 1000 is a base of 800, and 12 % of that is 96. In the weight case
    // 900 + 100 gives 1000, and the 555 does not enter the total. With the discount, 1000 + 50 -
    // 50 is again 1000.
    const Caso casos[] = {
        {"cst 0, 100 % and 12 %", 1000, 0, 0, 0, 0, 100, 12, "1000.00", "1000.00", "120.00"},
        {"80 % of the base", 1000, 0, 0, 0, 0, 80, 12, "1000.00", "800.00", "96.00"},
        {"cst 41 zeroes", 1000, 0, 0, 0, 41, 100, 12, "1000.00", "0.00", "0.00"},
        {"cst 40 zeroes", 1000, 0, 0, 0, 40, 100, 12, "1000.00", "0.00", "0.00"},
        {"cst 51 zeroes", 1000, 0, 0, 0, 51, 100, 12, "1000.00", "0.00", "0.00"},
        {"freight by weight left out", 900, 100, 0, 555, 0, 100, 12, "1000.00", "1000.00", "120.00"},
        {"discount", 1000, 50, 50, 0, 90, 100, 12, "1000.00", "1000.00", "120.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        CteDigitado c;
        c.vlrFre = k.fre;
        c.vlrSeg = k.seg;
        c.vlrDesc = k.desc;
        c.vlrPesFrt = k.pesoFrt;
        c.cstIcms = k.cst;
        c.aliqBaseIcms = k.base;
        c.aliqIcms = k.aliq;
        // The total has to come first, because the ICMS base is a percentage of the total and not
        // of the freight alone: 900 of freight and 100 of insurance give a base of 1000.
        calculaTotal(c);
        calculaIcms(c);
        EXPECT_EQ(c.vlrTotServ.round(2).toString(), QLatin1String(k.total));
        EXPECT_EQ(c.vlrBcIcms.round(2).toString(), QLatin1String(k.bc));
        EXPECT_EQ(c.vlrIcms.round(2).toString(), QLatin1String(k.icms));
    }
    // Ties go to the even cent, as every stored amount: the base and the tax alike.
    const struct {
        // 10 % of 10.25 is 1.025 and goes down to 1.02, while 10 % of 10.35 is 1.035 and goes up
        // to 1.04. On the base, half of 10.05 is 5.025 and becomes 5.02, and half of 10.15 is
        // 5.075 and becomes 5.08.
        const char *frete, *base, *aliq, *bc, *icms;
    } empates[] = {
        {"10.25", "100", "10", "10.25", "1.02"}, {"10.35", "100", "10", "10.35", "1.04"},
        {"10.05", "50", "12", "5.02", "0.60"},   {"10.15", "50", "10", "5.08", "0.51"},
    };
    for (const auto& k : empates) {
        SCOPED_TRACE(k.frete);
        CteDigitado c;
        // Parsed from text to be exact. A binary floating-point 10.35 would not sit exactly on the
        // tie that the case is about.
        c.vlrFre = Decimal::parse(QLatin1String(k.frete));
        c.aliqBaseIcms = Decimal::parse(QLatin1String(k.base));
        c.aliqIcms = Decimal::parse(QLatin1String(k.aliq));
        calculaTotal(c);
        calculaIcms(c);
        EXPECT_EQ(c.vlrBcIcms.round(2).toString(), QLatin1String(k.bc));
        EXPECT_EQ(c.vlrIcms.round(2).toString(), QLatin1String(k.icms));
    }
    // Half of 0.05 is 0.025, a tie as well, so the first instalment is 0.02. value(0) gives a
    // default instalment if the list is empty, where an index would be out of range.
    EXPECT_EQ(parcelasCte(Decimal::parse(QStringLiteral("0.05")), 2, QDate(2027, 1, 1)).value(0).valor.round(2).toString(), QStringLiteral("0.02"));
    // The value to be received follows the payment form.
    CteDigitado c;
    c.vlrFre = 100;
    for (auto [forma, arec] : {std::pair{0, "0.00"}, {1, "100.00"}}) {
        // The form is set before the total is calculated, because calculaTotal is also what fills
        // in the value to be received: nothing for form 0, the whole 100 for form 1.
        c.formaPag = forma;
        calculaTotal(c);
        EXPECT_EQ(c.vlrARec.round(2).toString(), QLatin1String(arec));
    }
    // 100 / 3 is rounded to 33.33 and the last instalment takes the remaining cent, so the three
    // add up to 100 again. Due dates are counted from the first date and not from the one before:
    // January 31 gives February 28, yet March returns to the 31st.
    const QList<ParcelaCte> p = parcelasCte(Decimal(100), 3, QDate(2027, 1, 31));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].valor.round(2).toString(), QStringLiteral("33.33"));
    EXPECT_EQ(p[1].valor.round(2).toString(), QStringLiteral("33.33"));
    EXPECT_EQ(p[2].valor.round(2).toString(), QStringLiteral("33.34"));
    EXPECT_EQ(p[0].vencimento, QDate(2027, 1, 31));
    EXPECT_EQ(p[1].vencimento, QDate(2027, 2, 28));
    EXPECT_EQ(p[2].vencimento, QDate(2027, 3, 31));
    // No instalments is a valid request that gives an empty list, and not a division by zero.
    EXPECT_TRUE(parcelasCte(Decimal(100), 0, QDate(2027, 1, 1)).isEmpty());
}

TEST(ValoresCte, EveryRejectedFieldTogetherAndADiscountOverTheRestRefused)
{
    // Nearly everything is left at its default, so that one call has to report all the gaps. The
    // three values set here add complaints that an empty CT-e would not raise: a taker who was not
    // entered, a negative commission and a malformed key.
    CteDigitado c;
    c.tomador = 1;
    c.comVen = -1;
    c.cteRef = QStringLiteral("123");
    const QStringList m = validaCte(c, true);
    const char* const esperadas[] = {"Empresa não informada.", "CFOP não informado.", "Estado / Cidade inicial não informado.",
                                     "Estado / Cidade final não informado.", "Cliente remetente não informado.",
                                     "Cliente destinatário não informado.", "Motorista não informado.", "Vendedor não informado.",
                                     "Comissão do vendedor invalida.",
                                     "Selecionado como tomador do serviço o Expedidor e o mesmo não foi informado.",
                                     "Produto predominante não informado.", "Valor total das mercadorias não informado.",
                                     "E preciso informar ao menos uma nota fiscal.", "E preciso informar ao menos uma unidade de carga.",
                                     "Valor do frete não informado.", "Deve ser informado ao menos 1 veículo."};
    for (const char* e : esperadas) EXPECT_TRUE(m.contains(QString::fromUtf8(e))) << e;
    // The exact size catches a message too many, which the search above would miss: 16 listed plus
    // the one for the key makes 17.
    EXPECT_EQ(m.size(), int(std::size(esperadas)) + 1); // and the referenced key's own answer
    // The position pins the order as well: the CFOP message comes second, right after the
    // company's.
    EXPECT_EQ(m.indexOf(QString::fromUtf8("CFOP não informado.")), 1);

    // A shipper chosen and then unticked does not take the service.
    CteDigitado t = vk::test::CteFixture::cteValido(0);
    // The code 7 alone is not enough. With comExpedidor false the shipper counts as not informed,
    // and the taker is refused.
    t.tomador = 1;
    t.codExped = 7;
    t.comExpedidor = false;
    EXPECT_EQ(validaCte(t, false), QStringList{QString::fromUtf8("Selecionado como tomador do serviço o Expedidor e o mesmo não foi informado.")});
    // A discount over the rest of the values would store a negative total.
    CteDigitado d = vk::test::CteFixture::cteValido(0);
    // The valid CT-e totals 100.00, so this discount would leave -0.01, the smallest negative
    // total in cents.
    d.vlrDesc = Decimal::parse("100.01");
    EXPECT_EQ(validaCte(d, false), QStringList{QString::fromUtf8("Valor total da prestação de serviço negativo.")});
    EXPECT_EQ(validaCte(t = vk::test::CteFixture::cteValido(0), false), QStringList());
}

// Every key the CT-e carries is checked as the NF-e's own: the check digit, digits only (but
// for an alphanumeric CNPJ), 44 characters; the message names the note or the referenced CT-e.
TEST(ValoresCte, EveryCarriedKeyIsChecked)
{
    // The first key shows the check digit at work: its 43 digits, weighted 2 to 9 from the right,
    // add up to 353, which leaves 1 when divided by 11, and a remainder of 0 or 1 gives digit 0.
    // With the two digits swapped the sum is 354, the remainder 2 and the digit 9, so the final 0
    // no longer fits. The two keys with a letter have 44 characters, so they pass the length check
    // and fail on their content.
    struct Caso {
        const char* chave;
        const char* recusa; // nullptr: accepted
    } casos[] = {
        {"43261211222333000181550010000001231000001230", nullptr},
        {"43261211222333000181550010000001231000001234", "Dígito verificador da NFE não confere."},
        {"43261211222333000181550010000001321000001230", "Dígito verificador da NFE não confere."}, // two digits swapped
        {"4326121122233300018155001000000123100000123", "Chave NFE Inválida."},
        {"", "Chave NFE Inválida."},
        {"4326121122233300018155001000000123100000124X", "Chave NFE deve conter somente números."},
        {"4326121122233300018155001000000123100000A230", "Chave NFE deve conter somente números."},
    };
    for (const Caso& k : casos) {
        CteDigitado c = vk::test::CteFixture::cteValido(0);
        ASSERT_FALSE(c.notas.isEmpty());
        // The tested key goes into a copy of the first note, which stays valid. The message must
        // then name note 2, counted from 1.
        c.notas << c.notas.first();
        c.notas[1].chave = QLatin1String(k.chave);
        const QStringList m = validaCte(c, false);
        if (!k.recusa) EXPECT_EQ(m, QStringList()) << k.chave;
        else EXPECT_EQ(m, QStringList{QStringLiteral("Chave NF-e da nota 2: ") + QString::fromUtf8(k.recusa)}) << k.chave;
    }
    // A paper note carries no key; a referenced CT-e's key is checked the same way.
    CteDigitado papel = vk::test::CteFixture::cteValido(0);
    papel.notas.first().modelo = 1;
    // This text would be refused as a key in a model 55 note. Under model 1 it must not be looked
    // at, so no message may speak of a key.
    papel.notas.first().chave = QStringLiteral("123");
    papel.notas.first().numero = 5;
    papel.notas.first().cfop = QStringLiteral("5102");
    EXPECT_FALSE(validaCte(papel, false).join(u'|').contains(QStringLiteral("Chave")));
    CteDigitado ref = vk::test::CteFixture::cteValido(0);
    // The wording of the refusal is the same as for a note; just the prefix tells that the
    // referenced CT-e is meant.
    ref.cteRef = QStringLiteral("43240411222333000181570010000003211123456788");
    EXPECT_EQ(validaCte(ref, false), QStringList{QString::fromUtf8("Chave do CTe referenciado: Dígito verificador da NFE não confere.")});
    ref.cteRef = vk::test::nfe::kChaveCte;
    EXPECT_EQ(validaCte(ref, false), QStringList());
}

TEST(ValoresCte, OneKindOfCarriedDocumentPerCte)
{
    // The CT-e's documents are NF-e, paper notes (01 and 04 alike) or declarations, never mixed.
    const QString mistura = QString::fromUtf8("Um CTe leva só um tipo de documento: NF-e, notas em papel ou declarações, sem misturar.");
    struct Caso {
        std::vector<int> modelos;
        bool recusa;
    };
    // Three groups take part: 55; 1 and 4 together; and 0. Models within one group may be
    // combined, as 1 with 4, while a pair from two groups is refused, whichever of them comes
    // first.
    const std::vector<Caso> casos{{{55}, false},      {{55, 55}, false}, {{1, 4}, false}, {{0, 0}, false},
                                  {{55, 1}, true},    {{4, 55}, true},   {{0, 55}, true}, {{1, 0}, true}};
    for (const Caso& k : casos) {
        CteDigitado c = vk::test::CteFixture::cteValido(0);
        // A copy and not a reference, since clear() on the next line would destroy the note it
        // referred to.
        const vk::cte::NotaCte modelo = c.notas.first();
        c.notas.clear();
        for (int m : k.modelos) {
            vk::cte::NotaCte n = modelo;
            n.modelo = m;
            c.notas << n;
        }
        EXPECT_EQ(validaCte(c, false), k.recusa ? QStringList{mistura} : QStringList()) << k.modelos.front() << " " << k.modelos.back();
    }
}

TEST_F(GravacaoCte, TheRowsOfEachPaymentFormInTheThreeDatabases)
{
    // The expected texts carry %1 where the CT-e's number belongs, because the number is known
    // only once the save has returned.
    struct Caso {
        const char* nome;
        int forma;
        bool livro;
        QStringList desk, livroCaixa;
        int titulos;
    };
    caixaGeral();
    // Who pays is set to 1 in each case, but just the FOB line carries the recipient's name; the
    // others keep the sender's. FOB is also the one form that makes receivable titles, and the
    // cash book gets a line just for form 0 with the book on.
    const Caso casos[] = {
        {"CIF with the book on", 0, true, {"3|100.00|CTE a vista %1  REMETENTE LTDA"}, {"100.00|5|CTE %1  REMETENTE LTDA"}, 0},
        {"CIF with the book off", 0, false, {}, {}, 0},
        {"FOB", 1, false, {"4|100.00|CTE a prazo %1  DESTINO SA"}, {}, 3},
        {"form 2", 2, false, {"9|100.00|CTE outros %1  REMETENTE LTDA"}, {}, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The postings of the case before are cleared, each database with a commit of its own. The
        // CT-e rows are left in place, which is why the check on CTE further down selects by
        // number.
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        CteDigitado c = cteValido(k.forma);
        c.quemPaga = 1;
        c.lancaCaixaGeral = k.livro;
        const CteGravado g = grava(c);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        const QString cod = QString::number(g.codigo);
        QStringList desk, livro;
        for (const QString& l : k.desk) desk << l.arg(cod);
        for (const QString& l : k.livroCaixa) livro << l.arg(cod);
        EXPECT_EQ(lancamentos(), desk);
        EXPECT_EQ(caixaGeralMovimentos(), livro);
        EXPECT_EQ(titulos().size(), k.titulos);
        // A CT-e just saved has note number 0. The value to be received equals the total for form
        // 1 and is zero for the other forms, as calculaTotal left it.
        EXPECT_EQ(valor(QStringLiteral("SELECT FOR_PAG || '|' || NRO_NOTA_CTE || '|' || CTE_IMP || '|' || MODELO_CTE || '|' || MOD_CTE || '|' || "
                                       "CAST(VLR_TOT AS VARCHAR(20)) || '|' || CAST(VLR_A_REC AS VARCHAR(20)) FROM CTE WHERE NRO_CTE = :n"),
                        {{QStringLiteral("n"), g.codigo}})
                      .toString(),
                  QStringLiteral("%1|0|F|57|1|100.00|%2").arg(k.forma).arg(k.forma == 1 ? QStringLiteral("100.00") : QStringLiteral("0.00")));
    }
    // The FOB titles: the recipient pays (who pays 1), three instalments a month apart.
    const int fob = valor(QStringLiteral("SELECT NRO_CTE FROM CTE WHERE FOR_PAG = 1")).toInt();
    // Removes the titles of the FOB case above, so that the list below holds just those of the new
    // CT-e.
    rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    CteDigitado c = cteValido(1);
    c.quemPaga = 1;
    const CteGravado g = grava(c);
    ASSERT_TRUE(g);
    // The number has to grow: the titles carry it as their document number, and a reused one would
    // mix two CT-es.
    EXPECT_GT(g.codigo, fob);
    const QString n = QString::number(g.codigo);
    EXPECT_EQ(titulos(), (QStringList{QStringLiteral("8|%1|1|3|09/01/2027|33.33|Par Ref CTE:%1|CTE|%1").arg(n),
                                      QStringLiteral("8|%1|2|3|09/02/2027|33.33|Par Ref CTE:%1|CTE|%1").arg(n),
                                      QStringLiteral("8|%1|3|3|09/03/2027|33.34|Par Ref CTE:%1|CTE|%1").arg(n)}));
}

TEST_F(GravacaoCte, LinesNumberedByOneCounterTheCstOutsideTheNormalRegimeAndTheLastInsuranceProposed)
{
    // With no CT-e stored yet, the proposal must leave the fields at their empty defaults and not
    // fail.
    CteDigitado proposto;
    seguroProposto(*aplicativo, proposto); // a first CT-e proposes none
    EXPECT_TRUE(proposto.nomeSeg.isEmpty());
    EXPECT_TRUE(proposto.nApol.isEmpty());
    EXPECT_TRUE(proposto.vlrApol.isZero());
    EXPECT_EQ(proposto.respSeguro, 0);

    CteDigitado c = cteValido(0);
    c.cstIcms = 0;
    c.aliqIcms = 12;
    // Saved with false, cstIcms 0 is stored as 103, while the tax itself is kept: 12 % of 100 is
    // 12.00.
    const CteGravado g = grava(c, false);
    ASSERT_TRUE(g);
    // Line numbers are not unique within a CT-e: the note and the insurance are both 1, and one
    // vehicle and one unit are both 4. A line is identified by its label together with its number,
    // so the query below filters by label.
    EXPECT_EQ(itens(), (QStringList{"NOTA|1", "SEGURO|1", "UNIDADE|4", "UNIDADE|5", "VEICULO|3", "VEICULO|4"}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEICULO FROM CTE_ITEM WHERE ROTULO_ITEM = 'VEICULO' ORDER BY NRO_ITEM")), (QStringList{"1", "3"}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CST_ICMS, CAST(VLR_ICMS AS VARCHAR(20)), CAST(VLR_TRIB AS VARCHAR(20)) FROM CTE")),
              QStringList{"103|12.00|12.00"});

    // The same call now finds the CT-e saved above and proposes its insurance.
    seguroProposto(*aplicativo, proposto);
    EXPECT_EQ(proposto.nomeSeg, QStringLiteral("SEGURADORA"));
    EXPECT_EQ(proposto.nApol, QStringLiteral("AP-1"));
    EXPECT_EQ(proposto.respSeguro, 4);
    EXPECT_EQ(proposto.vlrApol, Decimal(1000));
}

TEST_F(GravacaoCte, ARefusedCommitLeavesNothingInAnyDatabase)
{
    vk::test::preparaFalhaCommit(*receber);
    // Just the receivables database refuses to commit. The rows for the main database were already
    // prepared by the same save, and the point is that they must not survive either.
    vk::test::recusaCommits(*receber);
    const CteGravado g = grava(cteValido(1));
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    // Commits are accepted again before the counts, since the second attempt further down must
    // succeed on the same databases.
    vk::test::aceitaCommits(*receber);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM")).toInt(), 0);
    EXPECT_TRUE(lancamentos().isEmpty());
    EXPECT_TRUE(titulos().isEmpty());
    // Tried again: stored once.
    ASSERT_TRUE(grava(cteValido(1)));
    // A count of 1 and three titles show that the refused attempt left no rows behind to be stored
    // together with the second.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 1);
    EXPECT_EQ(titulos().size(), 3);
}

// ---- killed while saving ----

using vk::db::TwoPhaseStep;

// A point at which the saving process is killed: the step and the position, counted from 0, of the
// database it is about to act on. feita tells whether the work must be there at the next start.
struct Parada {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante;
    bool feita;
};

// GoogleTest finds this by its name and argument type and prints the name of the point instead of
// the raw bytes of the struct.
void PrintTo(const Parada& p, std::ostream* os) { *os << p.nome; }

// The border between nothing and everything is the first commit. Killed before or between the
// prepares, no database has committed, so the work must vanish. Killed before the commit of
// participant 1, participant 0 has already committed, so the other must be completed.
const Parada kParadas[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
};

// Runs the parent's side once for each entry of kParadas: it starts the child, waits for its death
// and then looks at what is left.
class GravacaoCteParada : public GravacaoCte, public ::testing::WithParamInterface<Parada> {};

TEST_P(GravacaoCteParada, WholeOrAbsentAtTheNextStart)
{
    const Parada& p = GetParam();
    caixaGeral();
    // The databases are closed here before the child process opens the same files.
    fechaModulos();
    // The child learns the folder and the stopping point from the environment. The filter is the
    // name of the child's suite, so renaming that class means changing this text too.
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("GravacaoCteFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    // Being killed is not enough: the line in the output proves that the child died at the chosen
    // point and not somewhere before it.
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    // Reopening plays the part of the next start. Whatever the dead process left undecided has to
    // be settled by the time the counts below are read.
    reabreModulos();
    const int n = p.feita ? 1 : 0;
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), n);
    // Six lines belong to the valid CT-e: one note, one insurance, two units and two vehicles.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM")).toInt(), 6 * n);
    EXPECT_EQ(lancamentos().size(), n);
    EXPECT_EQ(titulos().size(), 3 * n);
}

// The name of the point becomes part of the test's name. GoogleTest accepts just letters, digits
// and underscores there, and no repeats, which binds the names in kParadas.
INSTANTIATE_TEST_SUITE_P(Paradas, GravacaoCteParada, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

// The child's side, meant to run in the process that the test above starts and not on its own.
class GravacaoCteFilho : public vk::test::SoComoFilho<vk::test::CteFixture> {};

TEST_F(GravacaoCteFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    // Copied so that the hook holds its own value and does not depend on the pointer.
    const Parada parada = *p;
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        // The hook is called ahead of each step, so stopping at Commit 1 means that participant 0
        // has committed and participant 1 has not.
        if (passo == parada.passo && participante == parada.participante) {
            std::printf("PARADA %s\n", parada.nome);
            // SIGKILL ends the process without flushing its buffers. Without this call the parent
            // would not see the line and would fail.
            std::fflush(stdout);
            // SIGKILL cannot be caught and runs no destructors, so no rollback is sent by the
            // program itself. That is what makes this like a power cut and not like an error.
            std::raise(SIGKILL);
        }
    });
    // Form 1 writes to both the main and the receivables databases, which gives the commit a
    // participant 1 to stop at. Reaching the next line means that the hook did not fire.
    const CteGravado g = grava(cteValido(1));
    ADD_FAILURE() << "the save went through without stopping: " << g.motivo().toStdString();
}

} // namespace

namespace {

using namespace vk::cte;

// Saves a CT-e and then deletes it, looking at what the deletion takes away and what it posts in
// return.
class EliminacaoCte : public vk::test::CteFixture {
protected:
    int salva(int forma, bool livro)
    {
        CteDigitado c = cteValido(forma);
        c.lancaCaixaGeral = livro;
        const CteGravado g = grava(c);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return g.codigo;
    }
    // Adds the CT-e's row and its lines: 7 for one whole CT-e (1 + 6) and 0 when nothing is left.
    // A part left behind gives some other number.
    int cte() { return valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt() + valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM")).toInt(); }
    // The document numbers handed back for reuse, with their series and kind.
    QStringList repostos() { return linhas(QStringLiteral("SELECT NRO_NF, SERIE, TIPO_NOTA FROM NFE_REPOSITORIO")); }
};

TEST_F(EliminacaoCte, TakesBackExactlyWhatTheSavePosted)
{
    caixaGeral();
    ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.1.1"));
    ajuste(QStringLiteral("pc_Ven_din"), QStringLiteral("5"));
    struct Caso {
        const char* nome;
        int forma;
        bool livro;
        QStringList desk, livroCaixa;
    };
    // The posting of the save stays and the deletion adds a second one beside it for the same
    // value. The case with the panel off expects no reversal, since nothing was posted. Here who
    // pays is not set, and the FOB line names the sender.
    const Caso casos[] = {
        {"CIF with the book on", 0, true, {"3|100.00|CTE a vista %1  REMETENTE LTDA", "5|100.00|Est.CTE.Vista %1"},
         {"100.00|5|CTE %1  REMETENTE LTDA", "100.00|5|Est.CTE %1"}},
        {"CIF saved with the book's panel off", 0, false, {}, {}},
        {"FOB", 1, false, {"4|100.00|CTE a prazo %1  REMETENTE LTDA", "6|100.00|Est.CTE.Prazo %1"}, {}},
        {"form 2", 2, false, {"9|100.00|CTE outros %1  REMETENTE LTDA", "9|100.00|Est.CTE.Outros %1"}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        const int codigo = salva(k.forma, k.livro);
        // Deletion goes by the stored CT-e and does not get the payment form or the book option
        // from the caller, so it has to find out for itself what there is to take back.
        const vk::Gravacao g = EliminaCte(contexto(), *funcoes, codigo, true);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        QStringList desk, livro;
        for (const QString& l : k.desk) desk << l.arg(codigo);
        for (const QString& l : k.livroCaixa) livro << l.arg(codigo);
        EXPECT_EQ(lancamentos(), desk);
        EXPECT_EQ(caixaGeralMovimentos(), livro);
        EXPECT_EQ(cte(), 0);
        // The FOB titles are removed outright and not reversed, unlike the postings.
        EXPECT_TRUE(titulos().isEmpty());
    }
}

TEST_F(EliminacaoCte, TheNumberGoesBackOnlyForACteThatNeverReachedTheAuthority)
{
    for (bool devolve : {true, false}) {
        SCOPED_TRACE(devolve);
        sql(QStringLiteral("DELETE FROM NFE_REPOSITORIO"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        const int codigo = salva(1, false);
        // A saved CT-e has number 0, so one is given here for the deletion to hand back.
        sql(QStringLiteral("UPDATE CTE SET NRO_NOTA_CTE = 41 WHERE NRO_CTE = :n"), {{QStringLiteral("n"), codigo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        ASSERT_TRUE(EliminaCte(contexto(), *funcoes, codigo, devolve));
        // The last argument decides just about the number: with true, 41 returns as "41|1|CTE",
        // with false nothing does. The CT-e is gone in both cases.
        EXPECT_EQ(repostos(), devolve ? QStringList{"41|1|CTE"} : QStringList());
        EXPECT_EQ(cte(), 0);
    }
    // A CT-e no longer there is not deleted twice.
    EXPECT_FALSE(EliminaCte(contexto(), *funcoes, 999, true));
}

TEST_F(EliminacaoCte, ACteWithAnInstalmentReceivedIsKept)
{
    const int codigo = salva(1, false);
    // Marks the first of the three instalments as received, tied to the CT-e by its kind and
    // number.
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAG, TIPO_OP, NUMERO_OP) VALUES (8, :t, 1, 33.33, 'CTE', :t)"),
        {{QStringLiteral("t"), QString::number(codigo)}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    const vk::Gravacao g = EliminaCte(contexto(), *funcoes, codigo, true);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), kCteComParcelaRecebida);
    // The refusal must leave everything as it was: the 7 rows, the three titles and the single
    // posting, with no reversal beside it.
    EXPECT_EQ(cte(), 7);
    EXPECT_EQ(titulos().size(), 3);
    EXPECT_EQ(lancamentos().size(), 1);
}

// ---- killed while deleting ----

class EliminacaoCteParada : public EliminacaoCte, public ::testing::WithParamInterface<Parada> {};

TEST_P(EliminacaoCteParada, WholeOrAbsentAndDeletableAgain)
{
    const Parada& p = GetParam();
    // Saved and committed by the parent before the databases are closed, so the child has a whole
    // CT-e to delete.
    const int codigo = salva(1, false);
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("EliminacaoCteFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    if (p.feita) {
        EXPECT_EQ(cte(), 0);
        EXPECT_TRUE(titulos().isEmpty());
        // Two postings, that of the save and its reversal, show that the deletion was completed
        // and not just partly applied.
        EXPECT_EQ(lancamentos().size(), 2);
    } else {
        EXPECT_EQ(cte(), 7);
        EXPECT_EQ(titulos().size(), 3);
        EXPECT_EQ(lancamentos().size(), 1);
        // Deleting again proves more than the counts do: the interrupted attempt must not have
        // left the rows locked or half marked.
        ASSERT_TRUE(EliminaCte(contexto(), *funcoes, codigo, true));
        EXPECT_EQ(cte(), 0);
        EXPECT_EQ(lancamentos().size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Paradas, EliminacaoCteParada, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class EliminacaoCteFilho : public vk::test::SoComoFilho<vk::test::CteFixture> {};

TEST_F(EliminacaoCteFilho, StopsAtTheStepItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* p = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    const Parada parada = *p;
    // The CT-e saved by the parent is the one in the database, so the highest number finds it
    // without passing it through the environment.
    const int codigo = valor(QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE")).toInt();
    // Set after the CT-e has been looked up and just before the deletion, so the stop falls in the
    // deletion's own commit.
    vk::db::setTwoPhaseHook([parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo == parada.passo && participante == parada.participante) {
            std::printf("PARADA %s\n", parada.nome);
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    const vk::Gravacao g = EliminaCte(contexto(), *funcoes, codigo, true);
    ADD_FAILURE() << "the deletion went through without stopping: " << g.motivo().toStdString();
}

} // namespace
