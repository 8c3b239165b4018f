/*
 * Builds the rows of a finished sale straight in the databases, so a test can start from a known
 * stored state. SetUp raises the simulator, the business library and the printer front end, then
 * seeds products, a customer and desk 1. A test fills a Venda, passes it to grava, adds titles or
 * credits if it needs them, runs its operation and reads the outcome through the query helpers.
 * The library objects belong to the fixture, while the globals ger_uteis, frmFuncoesAplicativo and
 * LibFiscal merely point at them, so they are set after construction and cleared before
 * destruction. Sales, receivables and cash book go through separate data modules, each with its
 * own commit.
 */
#pragma once
// Stored counter sales on the test's databases, written row by row as the counter's storing
// writes them (coupon and items, stock taken out, serial numbers, lots, credits, loyalty points,
// flex balance, cheques, titles and the down payment, desk entries and cash-book postings),
// with the business library, the printer front end on the simulator and the fiscal console
// over the emitter's stand-in, so a cancellation can be run and its reversal read back.
#include <tests/devices/SimuladorTeste.h>
#include <tests/fiscal/EmissorTeste.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmReceber.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <fiscal/nfe/frmPrintNotasQel.h>

#include <QDate>
#include <tests/support/Fiacao.h>

namespace vk::test {

// One line of the sale. An empty serial or lote skips that part of the storing. A filled one
// expects its SERIALNUMBER row or its purchase lot to exist already, because grava updates those
// rows and does not create them.
struct ItemVendido {
    int produto;
    double quantidade;
    double preco;
    QString serial = {};
    QString lote = {};
};

// A stored sale: the coupon row's values that the cancellation reads.
struct Venda {
    int cupom = 12;
    int caixa = 1;
    QDate data = QDate::currentDate();
    int cliente = 0;
    // "P" makes grava write the main desk entry as a credit sale whatever forma holds; other
    // values let forma choose the kind.
    QString tipVen = QStringLiteral("V");
    QString forma = QStringLiteral("DINHEIRO");
    QString forma2 = {};
    double total = 0;     // SUB_TOT and VLR_PRO
    // Includes pago2, so the first form's share is pago - pago2. With one form, grava does not use
    // it for the desk entry.
    double pago = 0;      // VLR_PAG (both forms)
    double pago2 = 0;     // VLR_PAG2
    // Goes to the coupon row and nowhere else; the desk entries work out the excess from pago and
    // total.
    double troco = 0;
    double trocoAmigo = 0;
    // Above zero it adds a desk entry of kind 23. It is not taken off the other entries, which
    // come from total, pago and pago2.
    double creditoUsado = 0;
    // "T" moves the general stock and writes the sale's desk entries; any other value leaves both
    // out.
    QString baixa = QStringLiteral("T");
    // Decides the fiscal stock: "MFD" lowers it whatever baixa says, "NFC-E" lowers it when baixa
    // is "T", and other models leave it alone.
    QString modelo = QStringLiteral("MAT");
    bool segundoCaixa = false;
    int cartao = 0; // PED_BON
    QList<ItemVendido> itens = {};
};

// Tests derive from this and normally need just grava plus the reading helpers. The writing
// helpers use ASSERT_TRUE, which leaves the helper but not its caller, so a test that must stop
// there has to check HasFatalFailure itself.
class VendaGravadaFixture : public vk::test::nfe::EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the lines below would run on a half-built environment.
        if (HasFatalFailure()) return;
        sim = std::make_unique<SimuladorTeste>(folder());
        // Replaces the printer's wait with an empty function, so the waits that go through it take
        // no time in the tests.
        vk::dispositivos::defineEsperaImpressora([](int) {});
        criaBiblioteca();
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        // Printer messages are collected for the test to inspect. The lambda holds this, so the
        // front end must not outlive the fixture.
        front->mensagem = [this](const QString& t) { avisosImpressora << t; };
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
        LibFiscal = front.get();
        // The library and the front end are built for a child as well; just the seeding is
        // skipped, since repeating it would overwrite the parent's CONFIG and stock.
        if (bancosDoPai()) return; // a child works on its parent's rows
        estacao(19);
        for (int p : {1, 2, 3}) produto(p, 100);
        // Puts the fiscal stock at 100 for all products, so a later reading shows directly how
        // much a sale or its reversal moved.
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        cliente(7, QStringLiteral("JOAO DA SILVA"));
        abreCaixa(1, QStringLiteral("A"));
    }
    // Takes things down in reverse: global pointer, front end, library, then the base they were
    // built on. It also runs after a SetUp that stopped early or after fechaModulos, which is fine
    // because reset() on an empty unique_ptr does nothing.
    void TearDown() override
    {
        LibFiscal = nullptr;
        front.reset();
        fechaBiblioteca();
        vk::dispositivos::defineEsperaImpressora({});
        EmissorFixture::TearDown();
    }
    // Drops what this class built before the base closes its modules. Unlike TearDown it leaves
    // the empty printer wait in place, as the test goes on.
    void fechaModulos() override
    {
        LibFiscal = nullptr;
        front.reset();
        fechaBiblioteca();
        EmissorFixture::fechaModulos();
    }
    // The base reopens first, then the library is built again on it. The front end is not
    // recreated here, so front stays null.
    void reabreModulos() override
    {
        EmissorFixture::reabreModulos();
        criaBiblioteca();
    }
    void criaBiblioteca()
    {
        // ger_uteis is set before TfrmFuncoesAplicativo is constructed, and fechaBiblioteca undoes
        // the two in the opposite order. Keep both methods in step when adding an object.
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void fechaBiblioteca()
    {
        // Each global is cleared before its object dies, so none points at freed memory in
        // between.
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
    }

    // The workstation's printer model.
    void estacao(int modelo)
    {
        // Emptying the table first leaves a single CONFIG row, so a test can call this again to
        // change the printer model.
        sql(QStringLiteral("DELETE FROM CONFIG"));
        // The row is keyed by the serial of volume C:, taken from the same SerialDoVolume call
        // that tef uses.
        sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C) VALUES (:k, :m, 'COM1', 1)"),
            {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}, {QStringLiteral("m"), modelo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Same pattern as estacao: delete, then insert one row for this machine's volume serial, with
    // the switch stored as "T" or "F".
    void tef(bool ligado)
    {
        sql(QStringLiteral("DELETE FROM CONFIGTEF"));
        sql(QStringLiteral("INSERT INTO CONFIGTEF (SERIE_HD, TEF_HABILITADO) VALUES (:k, :h)"),
            {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}, {QStringLiteral("h"), ligado ? QStringLiteral("T") : QStringLiteral("F")}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Writes to the receivables database with its own commit. UPDATE OR INSERT lets a test call it
    // again with the same code to rename the customer. Call it before grava, which reads the name
    // from here.
    void cliente(int codigo, const QString& nome)
    {
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (:c, :n, 'A') MATCHING (CODIGO)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void abreCaixa(int nro, const QString& tipo, double abertura = 100)
    {
        // The opening amount goes into both VLR_ABE and VLR_FEC, so the balance starts equal to
        // the opening: with the default, saldo starts at 100 before any entry.
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (:n, :t, CURRENT_DATE, "
                           "CURRENT_DATE, '08:00', 'ANA', :a, 0, 0, :a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("t"), tipo}, {QStringLiteral("a"), abertura}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The cash book on, with the reversal accounts (1.1.1 cash sales, 1.1.2 credit sales, 1.1.3
    // customers' payments, 1.1.9 sales).
    void caixaGeral()
    {
        for (const char* k : {"chkLib_Lanc_Cx_Geral", "chk4CaixaGeral", "chkLancaCx_V_Prazo"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
        ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("Pc_Est_Venda_Prazo"), QStringLiteral("1.1.2"));
        ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.3"));
        ajuste(QStringLiteral("pc_Ven_din"), QStringLiteral("5"));
        ajuste(QStringLiteral("pc_Rec_din"), QStringLiteral("6"));
        caixaVKQ->dtmConectBanco(true);
        // Each n3 becomes account 1.1.n3 with code 10 + n3; for example 9 gives COD_CON 19 for
        // account 1.1.9.
        for (int n3 : {1, 2, 3, 9})
            caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", QString::number(10 + n3), "NOM_CON", "CONTA", "TIP_CON", "D", "COD_N1", "1",
                                                             "COD_N2", "1", "COD_N3", QString::number(n3), "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }

    // Stores the sale as the counter does: rows, stock, and the desk entries of its forms.
    void grava(const Venda& v)
    {
        // Customer 0 means no customer: the lookup is skipped and the name stays empty in the
        // coupon and in the histories.
        const QString nome = v.cliente ? rec(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c"), {{QStringLiteral("c"), v.cliente}}).toString()
                                       : QString();
        QString endereco = QStringLiteral("RUA A");
        // The coupon row carries the second desk only through this mark: the address is padded to
        // 49 characters, so the asterisk lands exactly on the 50th. "RUA A" gets 44 spaces before
        // it.
        if (v.segundoCaixa) endereco = endereco.leftJustified(49, QLatin1Char(' ')) + QLatin1Char('*');
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_EMP, COD_CLI, COD_VEN, VLR_PRO, SUB_TOT, VLR_PAG, "
                           "VLR_PAG2, VLR_TRO, VLR_TROCO_AMIGO, TIP_VEN, NOM_CLI, END_CLI, FORMA_PAG, FORMA_PAG2, PED_BON, MODELO_ECF, "
                           "BAIXA_ESTOQUE, ENTREGA_PENDENTE, VLR_CRE_USADO) VALUES (:n, :cx, :d, '10:00:00', 1, :cli, 1, :t, :t, :p, :p2, "
                           ":tr, :ta, :tv, :nome, :end, :f, :f2, :cartao, :mod, :bx, 'F', :cre)"),
            {{QStringLiteral("n"), v.cupom}, {QStringLiteral("cx"), v.caixa}, {QStringLiteral("d"), v.data}, {QStringLiteral("cli"), v.cliente},
             {QStringLiteral("t"), v.total}, {QStringLiteral("p"), v.pago}, {QStringLiteral("p2"), v.pago2}, {QStringLiteral("tr"), v.troco},
             {QStringLiteral("ta"), v.trocoAmigo}, {QStringLiteral("tv"), v.tipVen}, {QStringLiteral("nome"), nome}, {QStringLiteral("end"), endereco},
             {QStringLiteral("f"), v.forma}, {QStringLiteral("f2"), v.forma2}, {QStringLiteral("cartao"), QString::number(v.cartao)},
             {QStringLiteral("mod"), v.modelo}, {QStringLiteral("bx"), v.baixa}, {QStringLiteral("cre"), v.creditoUsado}});
        // Items are numbered from 1 in list order. The ++ sits inside the insert's parameter list,
        // so the serial and lot statements further down see the number of the item just inserted.
        int nro = 0;
        for (const ItemVendido& i : v.itens) {
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, COD_CLI, VLR_UNI, VLR_UNI_O, SUB_TOT, QTD_VEN, "
                               "DATA_CUPOM, HORA, GRADE, ID_GRADE, COMPL_ADC) VALUES (:n, :cx, :i, :m, :cli, :u, :u, :s, :q, :d, '10:00:00', '', 0, :ser)"),
                {{QStringLiteral("n"), v.cupom}, {QStringLiteral("cx"), v.caixa}, {QStringLiteral("i"), ++nro}, {QStringLiteral("m"), i.produto},
                 {QStringLiteral("cli"), v.cliente}, {QStringLiteral("u"), i.preco}, {QStringLiteral("s"), i.preco * i.quantidade},
                 {QStringLiteral("q"), i.quantidade}, {QStringLiteral("d"), v.data}, {QStringLiteral("ser"), i.serial}});
            // The general stock when the sale moves stock, the fiscal stock when a fiscal document counted it.
            const bool fiscal = v.modelo == QLatin1String("MFD") || (v.baixa == QLatin1String("T") && v.modelo == QLatin1String("NFC-E"));
            // One statement serves both stocks, subtracting 0 from the one that does not move. For
            // a quantity of 2 from 100, "MAT" with baixa "T" gives 98 general and 100 fiscal,
            // while "MFD" with baixa "F" gives 100 and 98.
            sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST - :g, QTD_EST_2 = QTD_EST_2 - :f WHERE COD_RED = :m"),
                {{QStringLiteral("g"), v.baixa == QLatin1String("T") ? i.quantidade : 0.0}, {QStringLiteral("f"), fiscal ? i.quantidade : 0.0},
                 {QStringLiteral("m"), i.produto}});
            if (!i.serial.isEmpty())
                sql(QStringLiteral("UPDATE SERIALNUMBER SET ATIVO = 'F', DATA_VENDA = :d, COD_CLI = :cli, COD_VEN = 1, NRO_CUPOM = :n, NRO_CX = :cx, "
                                   "NRO_ITEM = :i, VLR_VEN = :u WHERE SERIALNUMBER = :s"),
                    {{QStringLiteral("d"), v.data}, {QStringLiteral("cli"), v.cliente}, {QStringLiteral("n"), v.cupom}, {QStringLiteral("cx"), v.caixa},
                     {QStringLiteral("i"), nro}, {QStringLiteral("u"), i.preco}, {QStringLiteral("s"), i.serial}});
            if (!i.lote.isEmpty()) {
                // A sold lot reuses the purchase table with TIPO_OPE 'V': INTEGRADORC holds the
                // desk number, NRO_NOTA the coupon and COD_FOR the customer.
                sql(QStringLiteral("INSERT INTO LOTES_COMPRA (INTEGRADORC, NRO_NOTA, NRO_LOTE, NRO_ITEM, TIPO_OPE, COD_MER, COD_FOR, DATA_FAB, "
                                   "DATA_COMPRA, QTD_LOTE) VALUES (:cx, :n, :l, :i, 'V', :m, :cli, '2026-01-10', :d, :q)"),
                    {{QStringLiteral("cx"), v.caixa}, {QStringLiteral("n"), v.cupom}, {QStringLiteral("l"), i.lote}, {QStringLiteral("i"), nro},
                     {QStringLiteral("m"), i.produto}, {QStringLiteral("cli"), v.cliente}, {QStringLiteral("d"), v.data}, {QStringLiteral("q"), i.quantidade}});
                // The filter on 'C' keeps this off the 'V' row inserted just above, so the
                // quantity comes off the purchase side of the same product and lot.
                sql(QStringLiteral("UPDATE LOTES_COMPRA SET QTD_DISP = QTD_DISP - :q WHERE COD_MER = :m AND NRO_LOTE = :l AND TIPO_OPE = 'C'"),
                    {{QStringLiteral("q"), i.quantidade}, {QStringLiteral("m"), i.produto}, {QStringLiteral("l"), i.lote}});
            }
        }
        // The customer's credit spent, whether or not the sale moves stock.
        if (v.creditoUsado > 0)
            funcoes->GravaHistorico_(23, vk::Decimal::fromDouble(v.creditoUsado), QStringLiteral("Baixa de crédito de ") + nome, QString(), v.segundoCaixa,
                                     false, 0, 0);
        // Commits before the early return below, so a sale that moves no stock still has its
        // coupon, items and credit entry stored.
        ASSERT_TRUE(aplicativo->dtmCommit());
        if (v.baixa != QLatin1String("T")) return;
        // The desk entries of the storing, by form (the excess of the payment off the cash).
        const QString fim = QString::number(v.cupom) + QStringLiteral("  ") + nome;
        // Maps a payment form to its desk entry kind. Forms outside the list give 0, and for the
        // first form that means no entry is written.
        auto tipoDe = [](const QString& f) {
            if (f == QLatin1String("DINHEIRO")) return 3;
            if (f == QLatin1String("CHEQUE")) return 10;
            if (f == QLatin1String("CARTAO CREDITO")) return 18;
            if (f == QLatin1String("CARTAO DEBITO")) return 25;
            return 0;
        };
        // With one form the entry is the sale's total, not the money handed over: a total of 80
        // paid with 100 enters 80.
        double primeiro = v.total;
        if (v.pago2 > 0) {
            // The excess comes off the cash side so that both entries add up to the total. Total
            // 100, pago 120, pago2 50: with cash second the entries are 70 and 30; with a card
            // second they are 50 and 50.
            primeiro = v.pago - v.pago2;
            double segundo = v.pago2;
            const double excesso = v.pago - v.total;
            if (v.forma2 == QLatin1String("DINHEIRO")) segundo -= excesso;
            else primeiro -= excesso;
            // The second form is written before the first, and lancamentos shows them in that
            // order.
            funcoes->GravaHistorico_(tipoDe(v.forma2), vk::Decimal::fromDouble(segundo), QStringLiteral("V.Vista ") + fim, v.forma2, v.segundoCaixa,
                                     false, 0, 0);
        }
        if (v.trocoAmigo > 0)
            funcoes->GravaHistorico_(101, vk::Decimal::fromDouble(v.trocoAmigo), QStringLiteral("Troco amigo: ") + fim, QString(), v.segundoCaixa, false, 0, 0);
        // A credit sale enters the first share whole under kind 4; the down payment, if there is
        // one, is entered separately by titulos.
        if (v.tipVen == QLatin1String("P"))
            funcoes->GravaHistorico_(4, vk::Decimal::fromDouble(primeiro), QStringLiteral("V.Prazo ") + fim, QString(), v.segundoCaixa, false, 0, 0);
        else if (const int t = tipoDe(v.forma))
            funcoes->GravaHistorico_(t, vk::Decimal::fromDouble(primeiro), QStringLiteral("V.Vista ") + fim, v.forma, v.segundoCaixa, false, 0, 0);
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // A credit sale's titles and its down payment (received titles) on the receivables database.
    void titulos(const Venda& v, int parcelas, double valor, double entrada, int contaBanco)
    {
        receber->dtmConectBanco(true);
        // Open titles are numbered from 2, because number 1 is kept for the down payment even when
        // there is none. Two instalments of coupon 12 on desk 1 become titles "12 - 1" with
        // numbers 2 and 3, their balance equal to their value.
        for (int p = 1; p <= parcelas; ++p)
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                               "VALUES (:c, :t, :p, :v, :v, 'CF', :n, :cx)"),
                {{QStringLiteral("c"), v.cliente}, {QStringLiteral("t"), QStringLiteral("%1 - %2").arg(v.cupom).arg(v.caixa)}, {QStringLiteral("p"), p + 1},
                 {QStringLiteral("v"), valor}, {QStringLiteral("n"), v.cupom}, {QStringLiteral("cx"), v.caixa}});
        // Without a down payment nothing is written as received, no desk entry is made and
        // contaBanco is not used.
        if (entrada > 0) {
            rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_PAG, COD_CON_BAN, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                               "VALUES (:c, :t, 1, :v, :v, :b, 'CF', :n, :cx)"),
                {{QStringLiteral("c"), v.cliente}, {QStringLiteral("t"), QStringLiteral("%1 - %2").arg(v.cupom).arg(v.caixa)}, {QStringLiteral("v"), entrada},
                 {QStringLiteral("b"), contaBanco}, {QStringLiteral("n"), v.cupom}, {QStringLiteral("cx"), v.caixa}});
            // The received amount enters the desk as kind 7, with the second-desk argument fixed
            // at false. This entry belongs to the sales database, hence its own commit before the
            // receivables one.
            funcoes->GravaHistorico_(7, vk::Decimal::fromDouble(entrada), QStringLiteral("Rec. ENTRADA %1 / 1 -").arg(v.cupom), QString(), false, false, 0, 0);
            ASSERT_TRUE(aplicativo->dtmCommit());
        }
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Creates an unspent credit: current and original value start equal, so a later difference
    // between them shows what was used.
    void credito(int codigo, int cliente, double valor, const QString& obs, const QDate& data = QDate::currentDate())
    {
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, VALOR_CRE, VLR_ORIGINAL, DATA_EMI, OBS_CRE) VALUES (:c, :cli, :v, :v, :d, :o)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("cli"), cliente}, {QStringLiteral("v"), valor}, {QStringLiteral("d"), data},
             {QStringLiteral("o"), obs}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // The desk entries of a kind on a desk, as "amount|history" ("40|Est.Venda Vista 12  ...",
    // amounts in their shortest text).
    QStringList entradas(int tipo, int caixa = 1)
    {
        // Sorted by amount, not by time, so expected lists must be in ascending amount. Use
        // lancamentos when the order of writing matters.
        return linhas(QStringLiteral("SELECT CAST(VLR_LAN AS NUMERIC(15,2)), HIS_CAI FROM HISTORICOCAIXA WHERE TIP_LAN = %1 AND NRO_CAI = %2 "
                                     "ORDER BY 1")
                          .arg(tipo)
                          .arg(caixa));
    }
    // Every entry of a desk in the order written, as "kind|amount".
    QStringList lancamentos(int caixa = 1)
    {
        // RDB$DB_KEY is Firebird's physical record position, which stands in for the order of
        // insertion as long as space from deleted rows is not reused.
        return linhas(QStringLiteral("SELECT TIP_LAN, CAST(VLR_LAN AS NUMERIC(15,2)) FROM HISTORICOCAIXA WHERE NRO_CAI = %1 ORDER BY RDB$DB_KEY")
                          .arg(caixa));
    }
    QString saldo(int caixa = 1)
    {
        const QVariant v = valor(QStringLiteral("SELECT VLR_FEC FROM MOVCAIXA WHERE NRO_CAI = :n"), {{QStringLiteral("n"), caixa}});
        // A desk that does not exist or a null balance reads as zero, so a wrong desk number looks
        // like an empty desk rather than an error.
        return vk::decimalOf(v).value_or(vk::Decimal()).round(2).toString();
    }
    QString estoque(int produto, const char* coluna = "QTD_EST")
    {
        // The column name is put into the SQL text, since a column cannot be a parameter; pass
        // "QTD_EST_2" for the fiscal stock. An unknown product reads as zero.
        const QVariant v = valor(QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = :c").arg(QLatin1String(coluna)), {{QStringLiteral("c"), produto}});
        return vk::decimalOf(v).value_or(vk::Decimal()).round(3).toString();
    }
    int conta(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        // Table and condition go into the statement as text; the default "1 = 1" counts the whole
        // table. contaRec does the same on the receivables database.
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toInt();
    }
    int contaRec(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        return rec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toInt();
    }
    QStringList caixaGeralMovimentos()
    {
        return linhasEm(*caixaVKQ, QStringLiteral("SELECT CONTA, CAST(VALOR AS NUMERIC(15,2)), CONTA_DIN, HISTORICO FROM MOV_CAIXA ORDER BY NRO_MOV"));
    }

    std::unique_ptr<SimuladorTeste> sim;
    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
    std::unique_ptr<TLibFiscal> front;
    // Grows through the whole test, as the fixture does not empty it; clear it before a step whose
    // messages are checked alone.
    QStringList avisosImpressora;
};

} // namespace vk::test
