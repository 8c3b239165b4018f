/*
 * Builds the business library over the databases the base fixture opens, seeds the rows an invoice
 * needs, and reads the results back as text or counts. SetUp seeds only when the databases are not
 * a parent's; a test then adjusts notaDoTeste() or the settings, stores through grava() and
 * compares what the readers return. The two library objects belong to the fixture but are also
 * published through global pointers, so closing and reopening must keep object and pointer in
 * step.
 */
#pragma once
// Sales invoices stored on the test's databases: the business library, two products with
// stock 100, a customer, an invoice of two items ready to store, and helpers that read the
// stock, its log, the desk entries and the cash book back.
#include <tests/support/BusinessFixture.h>
#include <tests/support/Fiacao.h>

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <sales/invoices/GravacaoNota.h>

#include <QDate>

namespace vk::test {

class NotaFixture : public BusinessFixture {
public:
    // Two items of 3 x 10.00 (products 1 and 2), total 60.00, customer 7, emitted 1 Dec 2026.
    static vk::notas::NotaParaGravar notaDoTeste();

protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so it has to be
        // checked here before its modules are used.
        if (HasFatalFailure()) return;
        criaBiblioteca();
        if (bancosDoPai()) return; // a child works on its parent's rows
        // estoquePeloLog counts from this same 100, so the two figures must change together.
        for (int p : {1, 2}) produto(p, 100);
        receber->dtmConectBanco(true);
        // MATCHING (CODIGO) updates customer 7 when the row is already there, so a repeated setup
        // does not stop on a duplicate key.
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'JOAO DA SILVA', 'A') MATCHING (CODIGO)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void TearDown() override
    {
        // The library is built from contexto(), so it goes before the base takes its own setup
        // down; reopening runs the other way round.
        fechaBiblioteca();
        BusinessFixture::TearDown();
    }
    void fechaModulos() override
    {
        fechaBiblioteca();
        BusinessFixture::fechaModulos();
    }
    void reabreModulos() override
    {
        BusinessFixture::reabreModulos();
        criaBiblioteca();
    }
    void criaBiblioteca()
    {
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        // The global is set before TfrmFuncoesAplicativo is built, so its constructor already
        // finds a live ger_uteis.
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    // Takes the library down in reverse order of creation, clearing each global before its object
    // is destroyed so that it never points at freed memory.
    void fechaBiblioteca()
    {
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
    }

    // The time is fixed at 10:00, equal to HORA_SAI in notaDoTeste, so results do not hang on the
    // clock.
    vk::notas::NotaGravada grava(const vk::notas::NotaParaGravar& n) { return vk::notas::GravaNota(contexto(), *funcoes, n, QTime(10, 0)); }

    // The column name is put into the SQL text because a name cannot be a bound parameter; pass
    // literals only. The cast fixes three decimals, as in "103.000".
    QString estoque(int produto, const char* coluna = "QTD_EST")
    {
        return valor(QStringLiteral("SELECT CAST(CAST(%1 AS NUMERIC(15,3)) AS VARCHAR(24)) FROM MERCADORIAS WHERE COD_RED = :p").arg(QLatin1String(coluna)),
                     {{QStringLiteral("p"), produto}})
            .toString();
    }
    // Rebuilds the stock from its log: 100 plus the '+' entries less the rest. One outgoing entry
    // of 3 gives "97.000", and COALESCE makes a product without entries "100.000", so the text
    // compares directly with estoque().
    QString estoquePeloLog(int produto)
    {
        return valor(QStringLiteral("SELECT CAST(CAST(100 + COALESCE(SUM(CASE WHEN OPER = '+' THEN QTD_EST_LOG ELSE -QTD_EST_LOG END), 0) AS NUMERIC(15,3)) AS VARCHAR(24)) "
                                    "FROM LOGESTOQUE WHERE COD_MER = :p"),
                     {{QStringLiteral("p"), produto}})
            .toString();
    }
    // The customer abroad (China), as an import or export invoice's customer must be.
    void clienteNoExterior(int codigo = 7)
    {
        rec(QStringLiteral("UPDATE CLIENTES SET COD_PAIS = 1600, NOME_PAIS = 'CHINA' WHERE CODIGO = :c"), {{QStringLiteral("c"), codigo}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    int conta(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE ") + onde).toInt();
    }
    int contaRec(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        return rec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)).toInt();
    }
    // VLR_FEC starts equal to VLR_ABE, 500, as nothing has moved yet. The desk carries the
    // database's current date, not the invoice's.
    void abreCaixa(int nro = 1, const QString& tipo = QStringLiteral("A"))
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (:n, :t, CURRENT_DATE, "
                           "CURRENT_DATE, '08:00', 'ANA', 500, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("t"), tipo}});
        // On failure this leaves only the helper; the calling test runs on unless it checks
        // HasFatalFailure().
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The desk and the cash book on: accounts 1.1.1 (sales) and 1.1.3 (customers' payments).
    void financeiroLigado()
    {
        abreCaixa();
        for (const char* k : {"chkLib_Lanc_no_Caixa", "chkLib_Lanc_Cx_Geral", "chk4CaixaGeral"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
        ajuste(QStringLiteral("pc_Venda_Vista"), QStringLiteral("1.1.1"));
        ajuste(QStringLiteral("pc_Ven_Din"), QStringLiteral("5"));
        ajuste(QStringLiteral("pc_Rec_Cli"), QStringLiteral("1.1.3"));
        ajuste(QStringLiteral("pc_Rec_din"), QStringLiteral("6"));
        ajuste(QStringLiteral("Pc_Venda_Prazo"), QStringLiteral("1.1.3"));
        caixaVKQ->dtmConectBanco(true);
        // Names and values alternate in the list: n3 = 3 gives COD_CON 13 with levels 1, 1, 3,
        // which is account 1.1.3.
        for (int n3 : {1, 3})
            caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", QString::number(10 + n3), "NOM_CON", "CONTA", "TIP_CON", "D", "COD_N1", "1",
                                                             "COD_N2", "1", "COD_N3", QString::number(n3), "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        receber->dtmConectBanco(true);
    }
    // The desk entries in the order written: "kind|amount|text".
    QStringList lancamentos()
    {
        // RDB$DB_KEY is the physical record position in Firebird; it follows insertion order as
        // long as no deleted row leaves space to reuse.
        return linhas(QStringLiteral("SELECT TIP_LAN, CAST(CAST(VLR_LAN AS NUMERIC(15,2)) AS VARCHAR(20)), HIS_CAI FROM HISTORICOCAIXA ORDER BY RDB$DB_KEY"));
    }
    QStringList livroCaixa()
    {
        return linhasEm(*caixaVKQ, QStringLiteral("SELECT CONTA, CAST(CAST(VALOR AS NUMERIC(15,2)) AS VARCHAR(20)), CONTA_DIN, HISTORICO FROM MOV_CAIXA "
                                                  "ORDER BY NRO_MOV"));
    }

    // Members are destroyed in reverse order of declaration, so funcoes would still go before
    // uteis.
    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
};

inline vk::notas::NotaParaGravar NotaFixture::notaDoTeste()
    {
        // The header amounts are plain values that nothing here recomputes: 3 x 10 is 30.00 per
        // item and 60.00 for two. A test that changes an item must change VLR_PRO and VLR_TOTAL as
        // well.
        vk::notas::NotaParaGravar n;
        n.cab = {{QStringLiteral("COD_CLI"), 7},
                 {QStringLiteral("COD_VEN"), 0},
                 {QStringLiteral("COD_NAT"), 1},
                 {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")},
                 {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
                 {QStringLiteral("DATA_EMI"), QDate(2026, 12, 1)},
                 {QStringLiteral("DATA_SAI"), QDate(2026, 12, 1)},
                 {QStringLiteral("HORA_SAI"), QStringLiteral("10:00")},
                 {QStringLiteral("VLR_PRO"), QStringLiteral("60.00")},
                 {QStringLiteral("VLR_TOTAL"), QStringLiteral("60.00")},
                 {QStringLiteral("IND_FINAL"), QStringLiteral("Consumo")}};
        for (int p : {1, 2})
            n.itens << QVariantMap{{QStringLiteral("control"), p},
                                   {QStringLiteral("COD_MER"), p},
                                   {QStringLiteral("QTD_MER"), QStringLiteral("3")},
                                   {QStringLiteral("VLR_UNI"), QStringLiteral("10")},
                                   {QStringLiteral("SUB_TOT"), QStringLiteral("30.00")},
                                   {QStringLiteral("cst"), QStringLiteral("0102")},
                                   {QStringLiteral("cfop"), QStringLiteral("5102")},
                                   {QStringLiteral("NRO_TAB"), QStringLiteral("1")}};
        n.usuario = QStringLiteral("ADMIN");
        return n;
    }

} // namespace vk::test
