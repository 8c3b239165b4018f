// The CT-e report against pages written by hand from its column tables: the conference with its
// entry and instalments, the commissions per salesperson (2.5 % of 100.00 = 2.50, a tie to the
// even cent), the cancelled and voided rows (a cancelled key of another model skipped), an MDF-e
// never listed, the customer filter in each of its four roles, filter lines with bound values and
// none left behind, the sheet's rows, and the window's boxes refusing bad input.
#include "CteFixture.h"

#include <core/frmRdp.h>
#include <fiscal/cte/MrgCTE.h>
#include <fiscal/cte/RelatorioCte.h>
#include <platform/db/Query.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace vk::cte;
using vk::Decimal;

// Literals are read as UTF-8 so that accented letters take one column each in the expected lines.
QString u(const char* s) { return QString::fromUtf8(s); }

// A line written by hand: texts placed at their columns ("e" from the column, "d" ending there);
// read without trailing blanks, as the pages are.
struct Linha {
    // The line so far, padded with blanks as texts are placed.
    QString t;
    // Columns count from 1. The line is first padded to the end of the new text, so that replace
    // has characters to overwrite; a text placed over another takes its place instead of pushing
    // it right. Returning the line itself lets calls be chained.
    Linha& e(int coluna, const QString& texto)
    {
        if (t.size() < coluna - 1 + texto.size()) t = t.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        t.replace(coluna - 1, texto.size(), texto);
        return *this;
    }
    // The start is worked back from the end: "101" ending at column 8 starts at 6. The text must
    // not be longer than its column number, or the start would fall before column 1.
    Linha& d(int coluna, const QString& texto) { return e(coluna - int(texto.size()) + 1, texto); }
    // Trims a copy, so the line can still be added to afterwards. EXPECT_EQ is a template and
    // converts nothing by itself, which is why some tests call this operator by name.
    operator QString() const
    {
        QString s = t;
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return s;
    }
};

// Each test starts from the same three CT-e and one MDF-e, prints through rdp with the dialogs
// answered in advance, and reads the finished document back as lines of text.
class RelatorioCte : public vk::test::CteFixture {
protected:
    void SetUp() override
    {
        CteFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        frmRdp = &rdp;
        for (auto [c, n] : {std::pair{9, "RECEBEDOR ME"}, {10, "EXPEDIDOR SA"}, {11, "LOJA ONZE"}, {12, "LOJA DOZE"}}) cliente(c, u(n));
        sql(u("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE', 'T', '5.353')"));
        // Order by code and order by name differ here: CARLA is 2 and BRUNO 3. The commission
        // report lists BRUNO first, which shows that it sorts by name.
        for (auto [c, n, t] : {std::tuple{2, "CARLA", "2.5"}, {3, "BRUNO", "3"}, {4, "ZECA", "1"}})
            sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (:c, :n, :t)"), {{u("c"), c}, {u("n"), u(n)}, {u("t"), u(t)}});
        sql(u("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'MOTORISTA UM')"));
        sql(u("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_VEIC) VALUES (1, 0, 'TRUCK', 'AAA1111', 'RS', 0)"));
        // A: FOB, every party but the shipper; B: CIF of a tie; C: another salesperson, a shipper and
        // a taker outside the list; D: an MDF-e of the same salesperson and customer.
        cte(1, 101, "2026-12-01", 0, 7, 8, 9, 0, 0, 0, 1, 0, 1, 2, "2.5", "0", "12", "100", "100", "1000");
        // Its commission rate is 1, not the 2.5 registered for salesperson 2, so the report shows
        // which of the two it uses.
        cte(2, 102, "2026-12-05", 3, 11, 12, 0, 0, 1, 2, 0, 1, 0, 2, "1", "41", "0", "0.50", "0.50", "10");
        cte(3, 103, "2026-12-10", 9, 7, 8, 0, 10, 0, 0, 2, 0, 1, 3, "3", "0", "0", "0.50", "0.50", "10");
        // This row shares its sender and salesperson with A and lies inside the dates the tests
        // use. The model, 58, is what must keep it out; if it were counted, CARLA's total would
        // rise by 500.
        sql(u("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, MODELO_CTE, COD_REMET, COD_VEN, COM_VEN, VLR_TOT) "
              "VALUES (4, 104, 1, '2026-12-02', 58, 7, 2, 2.5, 500)"));
        sql(u("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (3, 'VEICULO', 2, 1)"));
        sql(u("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (4, 'VEICULO', 99999, 1)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // A's entry and its two open instalments.
        rec(u("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, VLR_PAG, TIPO_OP, NUMERO_OP, NUMERO_CX) "
              "VALUES (7, '1', 0, '2026-12-01', 10, 10, 'CTE', 1, 0)"));
        // TIPO_OP 'CTE' and NUMERO_OP 1 tie these titles to CT-e 1. The entry stands apart in
        // CONTASRECEBIDAS as instalment 0, while the open ones are here as 1 and 2.
        for (auto [p, d] : {std::pair{1, "2026-12-31"}, {2, "2027-01-30"}})
            rec(u("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                  "VALUES (7, '1', :p, :d, 1045, 'CTE', 1, 0)"),
                {{u("p"), p}, {u("d"), u(d)}});
        // The receivables have a commit of their own, apart from the one made above for the CT-e
        // rows.
        ASSERT_TRUE(receber->dtmReceberCommit());
        aplicativo->dtmConectBancoMrg(true);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the fixture's members are destroyed, so it is not
        // left pointing at a dead rdp.
        frmRdp = nullptr;
        CteFixture::TearDown();
    }
    // nro is the key the other tables refer to and nota the number printed, for example 1 and 101.
    // A party code of 0 means that the CT-e has no such party, and its column prints blank. Rates
    // and amounts come as text and are bound that way, without passing through a double. Route,
    // nature and model 57 are the same for all rows made here.
    void cte(int nro, int nota, const char* data, int tomador, int remet, int desti, int receb, int exped, int tipoCte, int tipoServ, int forPag,
             int quem, int motorista, int ven, const char* com, const char* cst, const char* icms, const char* fre, const char* tot,
             const char* merc)
    {
        sql(u("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, MODELO_CTE, CFOP_NAT, COD_NAT, UF_INI, CID_INI, UF_FIM, CID_FIM, "
              "TOMADOR, COD_REMET, COD_DESTI, COD_RECEB, COD_EXPED, TIPO_CTE, TIPO_SERV, FOR_PAG, QUEM_PAGA, COD_MOTORISTA, COD_VEN, COM_VEN, "
              "CST_ICMS, VLR_ICMS, VLR_FRE, VLR_TOT, VLR_TOT_MERC, COD_EMP) VALUES (:n, :nota, 1, :d, 57, '5353', 1, 'RS', 'PORTO ALEGRE', 'SC', "
              "'CHAPECO', :tom, :rem, :des, :rec, :exp, :tc, :ts, :fp, :qp, :mot, :ven, :com, :cst, :icms, :fre, :tot, :merc, 1)"),
            {{u("n"), nro}, {u("nota"), nota}, {u("d"), u(data)}, {u("tom"), tomador}, {u("rem"), remet}, {u("des"), desti}, {u("rec"), receb},
             {u("exp"), exped}, {u("tc"), tipoCte}, {u("ts"), tipoServ}, {u("fp"), forPag}, {u("qp"), quem}, {u("mot"), motorista}, {u("ven"), ven},
             {u("com"), u(com)}, {u("cst"), u(cst)}, {u("icms"), u(icms)}, {u("fre"), u(fre)}, {u("tot"), u(tot)}, {u("merc"), u(merc)}});
    }
    // Fiscal states live in the database of nfe, with its own commit. A failed ASSERT here ends
    // this helper but not the test that called it.
    void fiscal(const QString& s)
    {
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->mainDb);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // The preview waits for an answer, so its rejection must be queued before the call. With a
    // sheet function none is queued; a caller whose model still prints text must queue it first.
    // The pending check then fails if the preview did not open.
    QList<QStringList> imprime(ModeloRelatorioCte m, const FiltrosRelatorioCte& f, const LinhaPlanilhaCte& planilha = {})
    {
        if (!planilha) dialogs.reject(); // the preview
        imprimeRelatorioCte(rdp, contexto(), m, f, QDate(2026, 12, 15), planilha);
        EXPECT_EQ(dialogs.pending(), 0);
        return paginas();
    }
    // The pages as text, each text at its grid column on its line (index 0 for line 1).
    QList<QStringList> paginas()
    {
        const vk::report::Document& d = rdp.documento();
        QList<QStringList> p;
        for (const vk::report::Page& pagina : d.pages) {
            // A page has 66 lines here. One that receives no text stays a null string, which
            // compares equal to the QString() of the expected lists.
            QStringList l(66);
            for (const auto& it : pagina.items) {
                const auto* t = std::get_if<vk::report::TextItem>(&it);
                if (!t || t->line < 1 || t->line > 66) continue;
                // Inches become characters through the grid's pitch: at 10 characters per inch, a
                // text 0.9 inch from the left lands in column 10. Rounding absorbs small
                // floating-point errors.
                const int coluna = qRound(vk::report::Document::gridLeftInch(*t) * d.grid.cpi) + 1;
                // The line is rebuilt from its trimmed text, extended and stored again, so the
                // texts of one line may come in any order.
                Linha x{l[t->line - 1]};
                x.e(qMax(1, coluna), t->text);
                l[t->line - 1] = x;
            }
            p << l;
        }
        return p;
    }
    // primeira is a page line counted from 1. Lines beyond the expected list are not looked at, so
    // a test that wants nothing after a block ends its list with an empty string or checks the
    // next line itself.
    void confere(const QStringList& pagina, int primeira, const QStringList& esperado)
    {
        for (int i = 0; i < esperado.size(); ++i)
            EXPECT_EQ(pagina[primeira - 1 + i], esperado[i]) << "line " << primeira + i << "\n[" << pagina[primeira - 1 + i].toStdString() << "]\n["
                                                             << esperado[i].toStdString() << "]";
    }
    // The CT-e numbers a filter lists, as the conference query reads them.
    QStringList numeros(const FiltrosRelatorioCte& f)
    {
        QVariantMap p;
        vk::db::Query q(aplicativo->mainDb, linhasCte(f, std::nullopt, p).join(QLatin1Char('\n')), p, &aplicativo->mainTx);
        QStringList n;
        // The rows come in order of the printed number, so the expected lists are written in
        // rising order.
        for (q.Open(); !q.Eof(); q.Next()) n << q.FieldByName(u("NRO_NOTA_CTE")).AsString();
        q.Close();
        return n;
    }
    // Holds the last report printed: each new print replaces what paginas reads, so a test keeps
    // the returned pages if it needs both.
    TfrmRdp rdp;
    // Answers are queued ahead of the call that opens the dialog.
    vk::test::ScriptedDialogs dialogs;
};

// The full nature name is cut to fit. The text starts at column 25 and ends at 48, leaving one
// blank before the city at 50. The code is the CT-e's own "5353", not the "5.353" of the nature
// table.
const QString kNatureza = u("5353 - PRESTACAO DE SERV"); // CFOP and nature, 24 characters

TEST_F(RelatorioCte, TheConferenceWithEntryAndInstalments)
{
    FiltrosRelatorioCte f;
    f.parcelas = true;
    const QList<QStringList> p = imprime(ModeloRelatorioCte::Conferencia, f);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(u("Relatório de conferência de CTE"))) << p[0][0].toStdString();
    const QString regua(160, QLatin1Char('-'));
    confere(p[0], 6, {
        Linha().e(1, u("Nro. CTE")).e(10, u("Ser")).e(14, u("Emissão")).e(25, u("CFOP - Natureza")).e(50, u("Cidade origem")).e(83, u("Cidade destino"))
            .d(121, u("CST ICMS")).d(134, u("Valor ICMS")).d(147, u("Valor Frete")).d(160, u("Valor total")),
        Linha().e(1, u("Tomador")).e(10, u("Remetente")).e(50, u("Destinatario")).e(90, u("Recebedor")).e(125, u("Expedidor")),
        Linha().e(1, u("Tipo CTE")).e(16, u("Tipo Serviço")).e(37, u("Forma Pgto")).e(55, u("Quem Paga")).e(70, u("Motorista")).e(110, u("Vendedor")),
        regua,
        Linha().d(8, u("101")).e(10, u("1")).e(14, u("01/12/2026")).e(25, kNatureza).e(50, u("RS - PORTO ALEGRE")).e(83, u("SC - CHAPECO"))
            .d(121, u("0")).d(134, u("12,00")).d(147, u("100,00")).d(160, u("100,00")),
        Linha().e(1, u("0-Remete")).e(10, u("7 - REMETENTE LTDA")).e(50, u("8 - DESTINO SA")).e(90, u("9 - RECEBEDOR ME")),
        Linha().e(1, u("0-Normal")).e(16, u("0-Normal")).e(37, u("1-FOB - a pagar")).e(55, u("0-Remetente")).e(70, u("MOTORISTA UM")).e(110, u("CARLA")),
        regua,
        Linha().e(5, u("Vencimentos = Entrada 0 01/12/2026 10,00   1  31/12/2026 1.045,00 - 2  30/01/2027 1.045,00 -")),
        Linha().d(8, u("102")).e(10, u("1")).e(14, u("05/12/2026")).e(25, kNatureza).e(50, u("RS - PORTO ALEGRE")).e(83, u("SC - CHAPECO"))
            .d(121, u("41")).d(134, u("0,00")).d(147, u("0,50")).d(160, u("0,50")),
        Linha().e(1, u("3-Destin")).e(10, u("11 - LOJA ONZE")).e(50, u("12 - LOJA DOZE")),
        Linha().e(1, u("1-Complemento")).e(16, u("2-Redespacho")).e(37, u("0-CIF - pago")).e(55, u("1-Destinatario")).e(110, u("CARLA")),
        regua,
        // C: a taker outside the list prints nothing; the shipper is shown.
        Linha().d(8, u("103")).e(10, u("1")).e(14, u("10/12/2026")).e(25, kNatureza).e(50, u("RS - PORTO ALEGRE")).e(83, u("SC - CHAPECO"))
            .d(121, u("0")).d(134, u("0,00")).d(147, u("0,50")).d(160, u("0,50")),
        Linha().e(10, u("7 - REMETENTE LTDA")).e(50, u("8 - DESTINO SA")).e(125, u("10 - EXPEDIDOR SA")),
        Linha().e(1, u("0-Normal")).e(16, u("0-Normal")).e(37, u("2-Outros")).e(55, u("0-Remetente")).e(70, u("MOTORISTA UM")).e(110, u("BRUNO")),
        regua,
        QString(),
        Linha().d(120, u("Totalizador:")).d(134, u("12,00")).d(147, u("101,00")).d(160, u("101,00")),
    });
    EXPECT_EQ(p[0][24], QString());
    // By date, without instalments: no instalment line.
    f.parcelas = false;
    f.porData = true;
    const QList<QStringList> q = imprime(ModeloRelatorioCte::Conferencia, f);
    EXPECT_EQ(q[0][13], Linha().d(8, u("102")).e(10, u("1")).e(14, u("05/12/2026")).e(25, kNatureza).e(50, u("RS - PORTO ALEGRE"))
                            .e(83, u("SC - CHAPECO")).d(121, u("41")).d(134, u("0,00")).d(147, u("0,50")).d(160, u("0,50")).operator QString());
}

TEST_F(RelatorioCte, CommissionsPerSalespersonRoundedToTheEvenCent)
{
    EXPECT_EQ(comissaoCte(Decimal::parse("2.5"), Decimal(100)).toString(), u("2.50"));
    // Rounding half away from zero would give 0.01 here. The next tie gives 0.02 under both rules,
    // but cutting off the digits would leave it at 0.01, so the two together pin the rule down.
    EXPECT_EQ(comissaoCte(Decimal(1), Decimal::parse("0.50")).toString(), u("0.00")); // 0.005: the even cent
    EXPECT_EQ(comissaoCte(Decimal(3), Decimal::parse("0.50")).toString(), u("0.02")); // 0.015
    const QList<QStringList> p = imprime(ModeloRelatorioCte::Comissoes, {});
    ASSERT_EQ(p.size(), 1);
    const QString regua(160, QLatin1Char('-')), traco80(80, QLatin1Char('-'));
    auto linha = [](const char* nota, const char* data, const char* rem, const char* des, const char* tot, const char* com) -> QString {
        return Linha().d(8, u(nota)).e(10, u("1")).e(14, u(data)).e(25, kNatureza).e(52, u(rem)).e(101, u(des)).d(148, u(tot)).d(160, u(com));
    };
    // Each salesperson has a block with a name, rows and a total, and one without CT-e gets no
    // block. CT-e 102 pays by its own rate of 1 %, which gives 0.005 and prints 0,00; CARLA's
    // registered 2.5 % would give 0.0125 and print 0,01.
    confere(p[0], 6, {
        Linha().e(1, u("Nro. CTE")).e(10, u("Ser")).e(14, u("Emissão")).e(25, u("CFOP - Natureza")).e(52, u("Remetente")).e(101, u("Destinatário"))
            .d(148, u("Valor total")).d(160, u("Comissao")),
        regua,
        traco80,
        Linha().e(10, u("3 - BRUNO")),
        linha("103", "10/12/2026", "REMETENTE LTDA", "DESTINO SA", "0,50", "0,02"),
        QString(),
        Linha().d(130, u("Total do vendedor: 3 - BRUNO")).d(148, u("0,50")).d(160, u("0,02")),
        regua,
        traco80,
        Linha().e(10, u("2 - CARLA")),
        linha("101", "01/12/2026", "REMETENTE LTDA", "DESTINO SA", "100,00", "2,50"),
        linha("102", "05/12/2026", "LOJA ONZE", "LOJA DOZE", "0,50", "0,00"),
        QString(),
        Linha().d(130, u("Total do vendedor: 2 - CARLA")).d(148, u("100,50")).d(160, u("2,50")),
        regua,
        QString(), // ZECA has no CT-e: nothing
    });
    // One salesperson by the filter.
    FiltrosRelatorioCte f;
    f.vendedor = 2;
    const QList<QStringList> q = imprime(ModeloRelatorioCte::Comissoes, f);
    EXPECT_EQ(q[0][8], Linha().e(10, u("2 - CARLA")).operator QString());
}

TEST_F(RelatorioCte, CancelledAndVoidedFromTheFiscalStates)
{
    // Digits 21 and 22 of the key hold the model, 57 here, so this cancelled row is listed.
    fiscal(u("INSERT INTO DANFECTE (NRO_CTE, SERIE_CTE, STATUS_CTE, DATA_ENVIO, CHAVE_CTE) VALUES (5, 1, 6, '2026-12-02', "
             "'43261211222333000181570010000000051123456780')"));
    // Same status, but the key says model 58, so the row must be skipped.
    fiscal(u("INSERT INTO DANFECTE (NRO_CTE, SERIE_CTE, STATUS_CTE, DATA_ENVIO, CHAVE_CTE) VALUES (6, 1, 6, '2026-12-03', "
             "'43261211222333000181580010000000061123456780')"));
    // A voided number has no key to read a model from and is listed all the same.
    fiscal(u("INSERT INTO DANFECTE (NRO_CTE, SERIE_CTE, STATUS_CTE, DATA_ENVIO, CHAVE_CTE) VALUES (7, 1, 7, '2026-12-01', '')"));
    // Its key is of model 57, but status 2 is neither cancelled nor voided, so it stays out.
    fiscal(u("INSERT INTO DANFECTE (NRO_CTE, SERIE_CTE, STATUS_CTE, DATA_ENVIO, CHAVE_CTE) VALUES (8, 1, 2, '2026-12-01', "
             "'43261211222333000181570010000000081123456780')"));
    // The sheet is not written for this model: the text report prints.
    int linhasPlanilha = 0;
    // imprime queues no answer when it is given a sheet function, yet this model opens the preview
    // anyway, so the answer is queued here.
    dialogs.reject();
    const QList<QStringList> p = imprime(ModeloRelatorioCte::Cancelados, {}, [&](const QStringList&) { ++linhasPlanilha; });
    EXPECT_EQ(linhasPlanilha, 0);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(u("Relatório de conferência de CTE cancelados/inutilizados")));
    // The voided 7, dated the 1st, stands before the cancelled 5, dated the 2nd, though it was
    // inserted later. The empty last line shows that 6 and 8 are not listed.
    confere(p[0], 6, {
        Linha().e(1, u("Nro CTE série")).e(20, u("Status")).e(35, u("Data")).e(50, u("Chave CTE")),
        QString(95, QLatin1Char('-')),
        Linha().e(1, u("7")).e(9, u("1")).e(20, u("7 Inutilizado")).e(35, u("01/12/2026")),
        Linha().e(1, u("5")).e(9, u("1")).e(20, u("6 Cancelado")).e(35, u("02/12/2026")).e(50, u("43261211222333000181570010000000051123456780")),
        QString(),
    });
    // The sending date filter.
    FiltrosRelatorioCte f;
    // The range begins on the very day of number 5, so it also shows that the first day counts.
    // Number 7, a day earlier, drops out, and 6 stays out by its model although its date fits.
    f.datas = std::pair{QDate(2026, 12, 2), QDate(2026, 12, 31)};
    const QList<QStringList> q = imprime(ModeloRelatorioCte::Cancelados, f);
    EXPECT_TRUE(q[0][7].startsWith(u("5"))) << q[0][7].toStdString();
    EXPECT_EQ(q[0][8], QString());
}

TEST_F(RelatorioCte, FiltersBoundInTheirLinesAndTheCustomerInEachRole)
{
    struct Caso {
        const char* nome;
        int cliente;
        QStringList ctes;
    };
    // Each of the first four customers appears in one CT-e and in one role, so a role missing from
    // the clause would show as an empty list. The 9 in CT-e 103 is a taker code, not a customer,
    // and must not bring that CT-e in.
    const Caso casos[] = {{"sender", 11, {"102"}}, {"recipient", 12, {"102"}}, {"receiver", 9, {"101"}}, {"shipper", 10, {"103"}},
                          {"no CT-e", 4, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltrosRelatorioCte f;
        f.cliente = c.cliente;
        EXPECT_EQ(numeros(f), c.ctes);
    }
    // Every filter ticked: each clause in its own line, its values bound; the MDF-e never listed.
    FiltrosRelatorioCte t;
    // Customer 7 alone leaves A and C, and salesperson 3 then leaves C. The remaining values all
    // fit C, so a clause on the wrong column would empty the list.
    t.cliente = 7;
    t.vendedor = 3;
    t.motorista = 1;
    t.veiculo = 1;
    // The range is over the key NRO_CTE, which is 3 for this CT-e; its printed number, 103, would
    // fall outside 1 to 10.
    t.numero = std::pair{1, 10};
    t.empresa = 1;
    t.datas = std::pair{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    t.cfop = u("5353");
    // Zero is a real choice here, not "no filter": this line, the next and quem are all 0 and must
    // still produce their clauses. A filter is off when it is left unset.
    t.tipoServico = 0;
    t.tipoCte = 0;
    t.forma = 2;
    t.tomador = 9;
    t.quem = 0;
    EXPECT_EQ(numeros(t), QStringList{u("103")});
    QVariantMap p;
    const QStringList l = linhasCte(t, std::nullopt, p);
    // The statement has a fixed shape of 26 lines. Thirteen filters are set and fill indexes 10 to
    // 22, one each; an unset filter leaves its line empty instead of removing it, so the positions
    // hold for the checks below.
    ASSERT_EQ(l.size(), 26);
    for (int i = 10; i <= 22; ++i) EXPECT_TRUE(l[i].contains(QLatin1Char(':'))) << i << " " << l[i].toStdString();
    EXPECT_EQ(l[17], u(" and c.Cfop_Nat=:cfop"));
    EXPECT_EQ(p.value(u("cfop")).toString(), u("5353"));
    EXPECT_EQ(l[6], u("where c.nro_cte >0 and c.modelo_cte = 57"));
    EXPECT_EQ(l[25], u("order by c.nro_nota_cte"));
    // Unticked again: no clause left behind, nothing bound.
    QVariantMap vazio;
    const QStringList n = linhasCte({}, std::nullopt, vazio);
    // Only the filter part is checked: index 6 keeps its fixed conditions and index 25 the order.
    for (int i = 7; i <= 24; ++i) EXPECT_TRUE(n[i].isEmpty()) << i;
    EXPECT_TRUE(vazio.isEmpty());
    EXPECT_EQ(numeros({}), (QStringList{u("101"), u("102"), u("103")}));
    // A text that would end the statement is a value.
    FiltrosRelatorioCte x;
    // Placed in the SQL text, the OR half would be true and let rows through; bound as a value, it
    // is a CFOP that no CT-e has.
    x.cfop = u("5353' OR '1'='1");
    EXPECT_TRUE(numeros(x).isEmpty());
}

TEST_F(RelatorioCte, TheSheetHasOneRowPerCteUnderItsHeadings)
{
    QList<QStringList> linhas;
    imprime(ModeloRelatorioCte::Conferencia, {}, [&](const QStringList& l) { linhas << l; });
    // Each cell is followed by a letter for its kind: in the rows below N goes with numbers, D
    // with dates and A with text. The headings are all A.
    const QStringList cabecalho{u("Nota / Venda"), u("A"), u("Emissão"), u("A"), u("Cliente"), u("A"), u("Valor produto"), u("A"), u("Valor total"), u("A")};
    // Amounts go to the sheet with a dot and no thousands separator, as in 1000.00, unlike the
    // page's 1.045,00. The customer shown is the sender, even for 102, whose taker is the
    // recipient.
    EXPECT_EQ(linhas, (QList<QStringList>{cabecalho,
                                          {u("101"), u("N"), u("01/12/2026"), u("D"), u("7 - REMETENTE LTDA"), u("A"), u("1000.00"), u("N"), u("100.00"), u("N")},
                                          {u("102"), u("N"), u("05/12/2026"), u("D"), u("11 - LOJA ONZE"), u("A"), u("10.00"), u("N"), u("0.50"), u("N")},
                                          {u("103"), u("N"), u("10/12/2026"), u("D"), u("7 - REMETENTE LTDA"), u("A"), u("10.00"), u("N"), u("0.50"), u("N")}}));
    // The function appends, so the first report's rows must be cleared before the second is
    // counted.
    linhas.clear();
    imprime(ModeloRelatorioCte::Comissoes, {}, [&](const QStringList& l) { linhas << l; });
    // One heading and three CT-e: the sheet has no rows for the salespersons' names or totals.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], cabecalho);
    EXPECT_EQ(linhas[1].value(0), u("103")); // BRUNO first, by name
    EXPECT_FALSE(rdp.aberto());              // the text report abandoned
}

TEST_F(RelatorioCte, TheWindowRefusesBadInputInItsBoxes)
{
    TmrgCTE w(contexto());
    w.show();
    EXPECT_EQ(w.edtVendedor1->count(), 3);
    EXPECT_EQ(w.edtVeic1->itemText(0), u("AAA1111 - TRUCK - RS"));
    // Typed boxes: what never gets in, and what gets in but is refused.
    struct Caso {
        QCheckBox* caixa;
        QLineEdit* campo;
        // The keys typed, the text left in the box, and the refusal expected; a null message means
        // the value is accepted and FazFiltros is not called.
        const char *digitado, *fica, *mensagem;
    };
    // The number box drops the minus sign and the letter. The code box drops "x" and is refused
    // for being empty. The date fits its box but names a day that does not exist. The CFOP box
    // puts in its own dot, and two digits are too few.
    const Caso casos[] = {
        {w.chkNumero, w.edtNumero, "-12a", "12", nullptr},
        {w.chkCod1, w.edtcod1, "x", "", "Valor inválido."},
        {w.chkDataEmi, w.edtData1, "31/02/2026", "31/02/2026", "Data inválida."},
        {w.chkCfop, w.edtCfop, "53", "5.3", "Valor inválido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Ticking comes before typing because a disabled box takes no keys.
        c.caixa->setChecked(true);
        EXPECT_TRUE(c.campo->isEnabled());
        c.campo->clear();
        // A masked box keeps its fixed characters after clear, so the cursor is put at the start
        // to make the first key fill the first place.
        c.campo->setCursorPosition(0);
        QTest::keyClicks(c.campo, u(c.digitado));
        // The mask's unfilled places show as underscores and are removed before comparing.
        EXPECT_EQ(c.campo->text().remove(QLatin1Char('_')).trimmed(), u(c.fica));
        FiltrosRelatorioCte f;
        if (c.mensagem) {
            // The message is expected before FazFiltros is called, since the dialog opens inside
            // that call.
            dialogs.expect(u(c.mensagem)).click(u("Fechar"));
            EXPECT_FALSE(w.FazFiltros(f));
        }
        // Besides testing that the box is disabled again, unticking keeps this case's bad value
        // from being refused in the next one.
        c.caixa->setChecked(false);
        EXPECT_FALSE(c.campo->isEnabled());
    }
    // Ticked with good values: the filters as typed.
    w.chkNumero->setChecked(true);
    w.edtNumero->setText(u("2"));
    w.edtNumero2->setText(u("3"));
    w.chkCfop->setChecked(true);
    w.edtCfop->setText(u("5353"));
    w.chkVendedor1->setChecked(true);
    // findData looks up the salesperson's code, so the choice does not depend on the order of the
    // list.
    w.edtVendedor1->setCurrentIndex(w.edtVendedor1->findData(2));
    w.rdDataEmis->setChecked(true);
    FiltrosRelatorioCte f;
    ASSERT_TRUE(w.FazFiltros(f));
    EXPECT_EQ(f.numero, (std::pair{2, 3}));
    // The filter carries the four digits without the dot the box shows, which is the form stored
    // in CFOP_NAT.
    EXPECT_EQ(f.cfop, u("5353"));
    EXPECT_EQ(f.vendedor, 2);
    EXPECT_TRUE(f.porData);
    // The impossible date is still in its box, but the tick is off, so the box is not read and no
    // range is set.
    EXPECT_FALSE(f.datas.has_value());
    // Enter moves on from a box.
    w.edtNumero->setFocus();
    QTest::keyClick(w.edtNumero, Qt::Key_Return);
    EXPECT_NE(w.focusWidget(), w.edtNumero);
    // Printed from the window: the conference of CT-e 102 only.
    dialogs.reject();
    ASSERT_TRUE(w.btnImprimirClick());
    EXPECT_EQ(paginas()[0][9].left(8).trimmed(), u("102"));
}

} // namespace
