// A month of an SP shop generated through the generation window, documents to files: own NF-e
// with ICMS-ST to its own state and to RJ, one with IPI, one whose PIS/COFINS situation is 99, a
// cancelled one, a denied one, one never authorised, a customer's return, a voided number and a
// supplier's NF-e with an ST purchase for resale (CFOP 1403). The files pass the structural and
// arithmetic checker written from the Guias and their taxes are the documents' as this test's own
// SQL adds them up: ST by state, own ICMS, IPI and PIS/COFINS by situation, for a normal-regime
// company and for a Simples Nacional one (its ST declared, no own ICMS). An IPI taxpayer's month
// adds DIFAL sales to two states, a purchase with IPI and an inventory of the month; the files of
// two states merge with their ST state by state. The critique names a missing state registration
// and an account begun in the settings. Two months in a row carry every balance of the first
// into the second; two establishments' files merge with every assessment and credit document.
#include "FrameFixture.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmClientes.h>
#include <data/dtmGerencia.h>
#include <purchases/rules/GravacaoCompra.h>
#include <sales/invoices/EmissaoNota.h>
#include <sales/invoices/GravacaoNota.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <taxfiles/writers/rules/ConsolidacaoEfd.h>
#include <tests/support/EstruturaSped.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>

#include <functional>
#include <map>
#include <tuple>

using namespace vk::test;
using vk::test::sped::TipoEfd;

namespace {

// The test's own access key: cUF, AAMM, CNPJ, model, series, number, emission kind, code, and
// the check digit (weights 2 to 9 from the right; 0 for a remainder below 2).
QString chave(int numero, int modelo = 55, const QString& cnpj = QStringLiteral("12345678000190"), const QString& aamm = QStringLiteral("2603"))
{
    const QString k = QStringLiteral("35") + aamm + cnpj + QString::number(modelo) + QStringLiteral("001")
                      + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1") + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (auto i = k.size() - 1; i >= 0; --i) {
        soma += k[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return k + QString::number(soma % 11 < 2 ? 0 : 11 - soma % 11);
}

// Registers of a file: each line's fields (REG first).
QList<QStringList> registros(const QByteArray& dados, const QString& reg = QString())
{
    QList<QStringList> r;
    for (const QString& l : QString::fromLatin1(dados).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList c = l.mid(1, l.size() - 2).split(QLatin1Char('|'));
        if (reg.isEmpty() || c.value(0) == reg) r << c;
    }
    return r;
}

vk::Decimal numero(const QString& campo)
{
    return vk::Decimal::fromString(QString(campo).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(vk::Decimal());
}

vk::Decimal dec(const QString& sqlValor)
{
    return vk::Decimal::fromString(sqlValor.isEmpty() ? QStringLiteral("0") : sqlValor).value_or(vk::Decimal()).round(2);
}

// A rate as written (1.65 % as 0.0165), not rounded to cents.
vk::Decimal taxa(const char* t)
{
    return vk::Decimal::fromString(QLatin1String(t)).value_or(vk::Decimal());
}

class MesEfd : public FrameFixture {
protected:
    // What the first start writes (the CFOP table) and the program's business library, as at
    // start (it writes the PIS/COFINS rate tables): the critique reads both.
    void SetUp() override
    {
        FrameFixture::SetUp();
        QFile cfop(QStringLiteral(":/tabelas/memoCfop.txt"));
        ASSERT_TRUE(cfop.open(QIODevice::ReadOnly));
        configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoCfop"), QString::fromUtf8(cfop.readAll()));
        ASSERT_TRUE(aplicativo->dtmCommit());
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void TearDown() override
    {
        BuscaCidade_IBGE = nullptr;
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        FrameFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    QString saida() const { return folder() + QStringLiteral("/saida/"); }

    // The shop: São Paulo, with its state registration; its NF-e settings' regime.
    void loja(int crt, const QString& ie = QStringLiteral("110042490114"), bool configurada = true)
    {
        BuscaCidade_IBGE = [](const QString&, const QString& uf, const QString&) {
            return uf.trimmed().toUpper() == QLatin1String("RJ") ? QStringLiteral("3304557") : QStringLiteral("3550308");
        };
        vk::db::MemTable& emp = gerencia->tblEmpresa;
        emp.First();
        emp.Edit();
        emp.FieldByName(QStringLiteral("UF")).setValue(QStringLiteral("SP"));
        emp.FieldByName(QStringLiteral("IE")).setValue(ie);
        emp.FieldByName(QStringLiteral("CIDADEUF")).setValue(QStringLiteral("SAO PAULO/SP"));
        emp.FieldByName(QStringLiteral("ENDERECO")).setValue(QStringLiteral("RUA DO COMERCIO, 50"));
        emp.Post();
        regime(crt);
        QDir().mkpath(saida());
        if (!configurada) return; // the installation's defaults: no SPED setting written
        for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"s_p_c_Ind_Nat_PJ", "00"}, {"s_p_c_Ind_ativ", "2"}, {"s_p_c_Perfil", "A"}, {"s_p_c_cod_inc_trib", "1"},
                 {"s_p_c_ind_aprop_cred", "1"}, {"s_p_c_cod_tipo_contr", "1"}, {"s_p_c_cod_Ind_c_Escr", "9"}, {"s_p_c_nomeCtb", "MARIA CONTADORA"},
                 {"s_p_c_CpfCtb", "52998224725"}, {"s_p_c_CrcCtb", "1SP123456"}, {"s_p_c_CodMunCtb", "3550308"}, {"ALIQ_PIS", "1.65"},
                 {"ALIQ_COFINS", "7.6"}})
            configGeral->Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v));
        configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_PathFile1"), saida());
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    // The month's documents; a Simples Nacional shop's items carry CSOSN instead of CST.
    void documentos(bool simples)
    {
        for (int p : {1, 2, 3}) {
            produto(p, 100);
            sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = '22021000', UNI_MER = 'UN', NOM_MER = :n WHERE COD_RED = :c"),
                {{"n", QStringLiteral("PRODUTO %1").arg(p)}, {"c", p}});
        }
        sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (1, 'Venda', '5.102', 'Tributada^01^')");
        sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (2, 'Outras saidas', '5.949', 'Outras^99^')");
        sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (3, 'Devolucao de venda', '1.411', 'Devolucao^01^')");
        // The item's situation as stored: the origin digit, then the CST or the CSOSN.
        const QString st = simples ? QStringLiteral("0201") : QStringLiteral("010");
        const QString tributado = simples ? QStringLiteral("0101") : QStringLiteral("000");
        // number, sale, customer, nature, note kind, product, CFOP, CST, value, ICMS rate, ICMS, ST base, ST, IPI
        struct Nota {
            int numero, venda, cliente, natureza;
            const char* tipo;
            int produto;
            const char* cfop;
            QString cst;
            const char *valor, *aliq, *icms, *baseSt, *st, *ipi;
            int status;
            int resultado = 0; // the authority's answer in the emitter's row
        };
        const Nota notas[] = {
            {101, 1, 5, 1, "S", 1, "5.403", st, "100", "18", "18", "140", "7.20", "0", 5},         // ST to SP
            {102, 2, 6, 1, "S", 1, "6.403", st, "200", "12", "24", "280", "32.00", "0", 5},        // ST to RJ
            {103, 3, 5, 1, "S", 2, "5.102", tributado, "300", "18", "54", "0", "0", "30", 5},     // IPI
            {104, 4, 5, 2, "S", 3, "5.949", tributado, "60", "18", "10.80", "0", "0", "0", 3},    // PIS/COFINS 99
            {105, 5, 5, 1, "S", 1, "5.403", st, "80", "18", "14.40", "112", "5.76", "0", 6},       // cancelled
            {106, 6, 5, 1, "S", 2, "5.102", tributado, "90", "18", "16.20", "0", "0", "0", 1},    // never authorised
            {109, 9, 5, 1, "S", 2, "5.102", tributado, "70", "18", "12.60", "0", "0", "0", 6, 302}, // denied (closed at 6)
            {107, 7, 5, 3, "E", 1, "1.411", st, "50", "18", "9", "70", "3.60", "0", 5},            // the customer's return
        };
        for (const Nota& n : notas) {
            const vk::Decimal total = dec(QLatin1String(n.valor)) + dec(QLatin1String(n.st)) + dec(QLatin1String(n.ipi));
            sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, TIPO_IMP_NOTA, TIPO_NOTA, "
                               "NROTITULO, COD_NAT, IND_FINAL, COD_CLI, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, BASE_ICMS_S, VLR_ICMS_S, "
                               "VLR_IPI, GRAVA_ESTOQUE, COD_EMP) VALUES (:v, 1, :n, 1, '2026-03-10', '2026-03-10', '1', :t, 'VENDA A VISTA', "
                               ":nat, 'Normal', :c, :p, :tot, :bc, :icms, :bcst, :st, :ipi, 'T', 1)"),
                {{"v", n.venda}, {"n", n.numero}, {"t", QLatin1String(n.tipo)}, {"nat", n.natureza}, {"c", n.cliente},
                 {"p", QLatin1String(n.valor)}, {"tot", total.toString()}, {"bc", QLatin1String(n.valor)}, {"icms", QLatin1String(n.icms)},
                 {"bcst", QLatin1String(n.baseSt)}, {"st", QLatin1String(n.st)}, {"ipi", QLatin1String(n.ipi)}});
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, SUB_TOT, QTD_TOTAL, VLR_UNI, CST_ITEM, "
                               "CFOP_ITEM, COD_CFOP_ITEM, BASE_ICMS, P_ICMS, VLR_ICMS, BASE_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI) "
                               "VALUES (:v, 1, 1, 1, :m, :s, 1, :s, :cst, :cfop, 0, :s, :a, :icms, :bcst, 18, :st, :pipi, :ipi)"),
                {{"v", n.venda}, {"m", n.produto}, {"s", QLatin1String(n.valor)}, {"cst", n.cst}, {"cfop", QLatin1String(n.cfop)},
                 {"a", QLatin1String(n.aliq)}, {"icms", QLatin1String(n.icms)}, {"bcst", QLatin1String(n.baseSt)}, {"st", QLatin1String(n.st)},
                 {"pipi", QLatin1String(n.ipi) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("10")}, {"ipi", QLatin1String(n.ipi)}});
            estado(n.numero, 55, n.status, n.status >= 2 ? chave(n.numero) : QString(), n.resultado);
        }
        estado(108, 55, 7, QString()); // a voided number
        // A supplier of the state: an ST purchase for resale (1403) and a taxed one (1102).
        sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, UF_CIDADE, NOM_CIDADE, IE, ENDERECO, BAIRRO) "
            "VALUES (9, 'DISTRIBUIDORA PAULISTA LTDA', 'J', '11.222.333/0001-81', 'SP', 'SAO PAULO', '110042490114', 'RUA B, 2', 'CENTRO')");
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                           "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (501, 9, '1', '2026-03-05', '2026-03-06', 528.80, "
                           "500, 'F', 'T', :k, 0, 'V', 1, 1)"),
            {{"k", chave(501, 55, QStringLiteral("11222333000181"))}});
        const struct {
            int item, produto;
            const char *cfop, *cst, *valor, *aliq, *icms, *baseSt, *st;
        } compras[] = {{1, 1, "1.403", "010", "400", "18", "72", "560", "28.80"}, {2, 2, "1.102", "000", "100", "12", "12", "0", "0"}};
        for (const auto& i : compras)
            sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, "
                               "BC_ICMS, P_ICMS, VLR_ICMS, BC_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, TIPO_PC, ALIQ_PIS, ALIQ_COFINS, VLR_PIS, VLR_COFINS) "
                               "VALUES (501, 9, :i, :m, :cfop, :cst, :s, 1, 1, :s, :a, :icms, :bcst, 18, :st, '50', 1.65, 7.6, :pis, :cofins)"),
                {{"i", i.item}, {"m", i.produto}, {"cfop", QLatin1String(i.cfop)}, {"cst", QLatin1String(i.cst)}, {"s", QLatin1String(i.valor)},
                 {"a", QLatin1String(i.aliq)}, {"icms", QLatin1String(i.icms)}, {"bcst", QLatin1String(i.baseSt)}, {"st", QLatin1String(i.st)},
                 {"pis", (dec(QLatin1String(i.valor)) * taxa("0.0165")).round(2).toString()},
                 {"cofins", (dec(QLatin1String(i.valor)) * taxa("0.076")).round(2).toString()}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) "
            "VALUES (5, 'MERCADO PAULISTA LTDA', 'J', '11.444.777/0001-61', '110042490114', 'A', 1058, 'SP', 'SAO PAULO', 'RUA A, 1', 'CENTRO', '01001000')");
        rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) "
            "VALUES (6, 'COMERCIO CARIOCA LTDA', 'J', '45.997.418/0001-53', '86582330', 'A', 1058, 'RJ', 'RIO DE JANEIRO', 'RUA C, 3', 'CENTRO', '20010000')");
        ASSERT_TRUE(receber->dtmReceberCommit());
        sped->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QStringLiteral("UN"), QStringLiteral("NOM_UNI"), QStringLiteral("UNIDADE")});
        sped->dtmSpedCommit().exige();
    }
    void estado(int numero, int modelo, int status, const QString& k, int resultado = 0, const QString& data = QStringLiteral("2026-03-10"))
    {
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, CHAVE_NFE, COD_FILIAL, "
                                       "DATA_ENVIO) VALUES (:n, '1', :m, :st, :r, :c, 190, :d)"),
                        {{"n", numero}, {"m", modelo}, {"st", status}, {"r", resultado}, {"c", k}, {"d", data}}, &nfe->ibtNFE);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }

    // A month of 2026 (March unless told) generated in the window; the file written (empty when
    // none) and the window's text.
    QByteArray gera(bool fiscal, QString* memo = nullptr, int mes = 3)
    {
        for (const QString& f : QDir(saida()).entryList({QStringLiteral("*.txt")}, QDir::Files)) QFile::remove(saida() + f);
        TFrmEFDGerarPisCofins j(ctx(), *sped);
        j.edtMes->setCurrentIndex(mes - 1);
        j.edtAno->setValue(2026);
        (fiscal ? j.rdSpedFiscal : j.rdSpedPC)->setChecked(true);
        j.gera();
        if (memo) *memo = j.memoRes->toPlainText();
        const QStringList f = QDir(saida()).entryList({fiscal ? QStringLiteral("Efd_Fiscal_Pva_*.txt") : QStringLiteral("Efd_PC_Pva_*.txt")}, QDir::Files);
        return f.size() == 1 ? le(saida() + f[0]) : QByteArray();
    }
    // March 2026 run in the window and stopped by its critique: the critique's lines (its
    // window closed) and the window's text.
    QStringList criticas(bool fiscal, QString* memo = nullptr, int mes = 3)
    {
        TFrmEFDGerarPisCofins j(ctx(), *sped);
        j.edtMes->setCurrentIndex(mes - 1);
        j.edtAno->setValue(2026);
        (fiscal ? j.rdSpedFiscal : j.rdSpedPC)->setChecked(true);
        QStringList problemas;
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("Críticas")).inspect([&](QDialog&) {
            vk::db::MemTable& c = j.escritor()->registros.tblCriticas;
            for (c.First(); !c.Eof(); c.Next()) problemas << c.FieldByName(QStringLiteral("problema")).AsString();
        }).click("Fechar");
        j.gera();
        if (memo) *memo = j.memoRes->toPlainText();
        return problemas;
    }
    static std::string problemas(const QByteArray& dados, TipoEfd tipo)
    {
        QStringList p = vk::test::sped::verificaEfd(dados, tipo);
        if (const QString v = vk::test::sped::erroDeVersao(dados, tipo); !v.isEmpty()) p << v;
        if (tipo == TipoEfd::IcmsIpi) p << vk::test::sped::confereApuracao(dados);
        return p.join(QLatin1Char('\n')).toStdString();
    }

    // ---- The documents' taxes, as this test adds them up ----
    // The authorised notes of the month (the emitter's states 2 to 5).
    QStringList autorizadas()
    {
        return linhasEm(*nfe, QStringLiteral("SELECT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 55 AND STATUS_NFE BETWEEN 2 AND 5 "
                                             "AND DATA_ENVIO BETWEEN '2026-03-01' AND '2026-03-31'"));
    }
    // A sum over the authorised notes' items, by a grouping column.
    std::map<QString, vk::Decimal> somaItens(const QString& expressao, const QString& grupo, const QString& condicao)
    {
        std::map<QString, vk::Decimal> r;
        const QString numeros = autorizadas().join(QLatin1Char(','));
        for (const QString& l : linhas(QStringLiteral("SELECT %1, SUM(%2) FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                                      "AND i.INTEGRADOR = n.INTEGRADOR WHERE n.NRO_NOTA IN (%3) AND %4 GROUP BY 1")
                                           .arg(grupo, expressao, numeros, condicao)))
            r[l.section(QLatin1Char('|'), 0, 0).trimmed()] = dec(l.section(QLatin1Char('|'), 1));
        return r;
    }
    // The ST the shop retained on its exits, by the customer's state.
    std::map<QString, vk::Decimal> stPorEstado()
    {
        std::map<QString, vk::Decimal> porCliente = somaItens(QStringLiteral("i.VLR_ICMS_ST"), QStringLiteral("n.COD_CLI"), QStringLiteral("n.TIPO_NOTA = 'S'"));
        std::map<QString, vk::Decimal> r;
        for (const auto& [cliente, st] : porCliente)
            r[rec(QStringLiteral("SELECT UF FROM CLIENTES WHERE CODIGO = :c"), {{"c", cliente.toInt()}}).toString().trimmed()] += st;
        return r;
    }

    // The credit bases of the month by this test's SQL over the purchases and returns: each
    // situation-50 item's value (its PIS/COFINS base) by the nature its CFOP gives (resale 01,
    // inputs 02, a customer's return 12).
    std::map<QString, vk::Decimal> basesDeCredito()
    {
        std::map<QString, vk::Decimal> porNatureza;
        for (const QString& l : linhas(QStringLiteral("SELECT CASE WHEN CFOP_ITEM IN ('1.101', '1101') THEN '02' ELSE '01' END, SUM(SUB_TOT) "
                                                      "FROM ITENSCOMPRA WHERE TIPO_PC = '50' GROUP BY 1")))
            porNatureza[l.section(QLatin1Char('|'), 0, 0).trimmed()] = dec(l.section(QLatin1Char('|'), 1));
        // The customers' returns of taxed sales (nature 12): the contribution their sale paid comes back.
        const vk::Decimal devolucoes = dec(valor(QStringLiteral("SELECT SUM(i.SUB_TOT) FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                                                "AND i.INTEGRADOR = n.INTEGRADOR JOIN NATUREZA t ON t.COD_NAT = n.COD_NAT "
                                                                "WHERE n.TIPO_NOTA = 'E' AND t.TIPO_PC LIKE '%^01^%' AND n.NRO_NOTA IN (%1)")
                                                     .arg(autorizadas().join(QLatin1Char(','))))
                                               .toString());
        if (devolucoes > vk::Decimal()) porNatureza[QStringLiteral("12")] = devolucoes;
        return porNatureza;
    }
    // The month's non-cumulative bases: the exits of situation 01 (the authorised notes).
    vk::Decimal vendasNaoCumulativas()
    {
        return dec(valor(QStringLiteral("SELECT SUM(i.SUB_TOT) FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                        "AND i.INTEGRADOR = n.INTEGRADOR JOIN NATUREZA t ON t.COD_NAT = n.COD_NAT "
                                        "WHERE n.TIPO_NOTA = 'S' AND t.TIPO_PC LIKE '%^01^%' AND n.NRO_NOTA IN (%1)")
                             .arg(autorizadas().join(QLatin1Char(','))))
                       .toString());
    }

    // The credits of the file against the SQL above: one M100 and one M500 of type 101 at the
    // basic rate; the credit discounted up to the non-cumulative contribution of the month,
    // whatever is left its balance; M200/M600 discount it.
    void confereCreditos(const QByteArray& pc)
    {
        const std::map<QString, vk::Decimal> porNatureza = basesDeCredito();
        vk::Decimal base;
        for (const auto& [n, v] : porNatureza) base += v;
        ASSERT_GT(base, vk::Decimal());
        const vk::Decimal vendas = vendasNaoCumulativas();
        const struct {
            const char *m100, *m105, *m200;
            const char* aliq;
            QString escrita;
        } tipos[] = {{"M100", "M105", "M200", "0.0165", QStringLiteral("1,65")}, {"M500", "M505", "M600", "0.076", QStringLiteral("7,6")}};
        for (const auto& t : tipos) {
            SCOPED_TRACE(t.m100);
            const auto m100 = registros(pc, t.m100);
            ASSERT_EQ(m100.size(), 1);
            const QStringList& c = m100[0];
            EXPECT_EQ(c.value(1), QStringLiteral("101"));
            EXPECT_EQ(numero(c.value(3)), base);
            EXPECT_EQ(c.value(4), t.escrita);
            const vk::Decimal credito = (base * taxa(t.aliq)).round(2);
            const vk::Decimal contribuicao = (vendas * taxa(t.aliq)).round(2);
            const vk::Decimal descontado = std::min(credito, contribuicao);
            EXPECT_EQ(numero(c.value(7)), credito);
            EXPECT_EQ(numero(c.value(13)), descontado);
            EXPECT_EQ(numero(c.value(14)), credito - descontado);
            EXPECT_EQ(c.value(12), credito == descontado ? QStringLiteral("0") : QStringLiteral("1"));
            std::map<QString, vk::Decimal> m105;
            for (const QStringList& d : registros(pc, t.m105)) {
                EXPECT_EQ(d.value(2), QStringLiteral("50"));
                m105[d.value(1)] += numero(d.value(6));
            }
            EXPECT_EQ(m105, porNatureza);
            const QStringList m200 = registros(pc, t.m200).value(0);
            EXPECT_EQ(numero(m200.value(1)), contribuicao) << "VL_TOT_CONT_NC_PER";
            EXPECT_EQ(numero(m200.value(2)), descontado) << "VL_TOT_CRED_DESC";
            EXPECT_EQ(numero(m200.value(7)), contribuicao - descontado) << "VL_CONT_NC_REC";
        }
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
};

TEST_F(MesEfd, ANormalRegimeMonthDeclaresItsTaxesByStateAndSituation)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    QString memo;
    const QByteArray fiscal = gera(true, &memo);
    ASSERT_FALSE(fiscal.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(fiscal, TipoEfd::IcmsIpi), "");
    EXPECT_EQ(registros(fiscal, "0000").value(0).value(1), QStringLiteral("020")); // the layout of 2026, whatever was stored

    // The documents: the authorised ones regular, the cancelled one 02 and the denied one 04 with
    // their keys, the voided number 05 without one, the never authorised one nowhere.
    std::map<QString, QString> situacao;
    for (const QStringList& c : registros(fiscal, "C100"))
        if (c.value(2) == QLatin1String("0")) situacao[c.value(7)] = c.value(5) + QLatin1Char('|') + (c.value(8).isEmpty() ? "" : "chave");
    EXPECT_EQ(situacao, (std::map<QString, QString>{{"101", "00|chave"}, {"102", "00|chave"}, {"103", "00|chave"}, {"104", "00|chave"},
                                                   {"105", "02|chave"}, {"107", "00|chave"}, {"108", "05|"},
                                                   {"109", "04|chave"}}));

    // ICMS-ST by state: the own state's and RJ's E210 retain what the exits carry, the return
    // comes back as a return of ST, and what is left to pay has its E250.
    const auto st = stPorEstado();
    EXPECT_EQ(st.size(), 2u);
    const vk::Decimal devolvido = somaItens(QStringLiteral("i.VLR_ICMS_ST"), QStringLiteral("n.TIPO_NOTA"), QStringLiteral("n.TIPO_NOTA = 'E'"))["E"];
    std::map<QString, QStringList> e210;
    QString uf;
    for (const QStringList& c : registros(fiscal)) {
        if (c[0] == QLatin1String("E200")) uf = c.value(1);
        if (c[0] == QLatin1String("E210")) e210[uf] = c;
    }
    ASSERT_EQ(e210.size(), 2u);
    EXPECT_EQ(numero(e210["SP"].value(7)), st.at("SP")) << "VL_RETENCAO_ST SP";
    EXPECT_EQ(numero(e210["RJ"].value(7)), st.at("RJ")) << "VL_RETENCAO_ST RJ";
    EXPECT_EQ(numero(e210["SP"].value(3)), devolvido) << "VL_DEVOL_ST SP";
    EXPECT_EQ(numero(e210["SP"].value(12)), st.at("SP") - devolvido);
    EXPECT_EQ(numero(e210["RJ"].value(12)), st.at("RJ"));
    std::map<QString, vk::Decimal> e250;
    for (const QStringList& c : registros(fiscal, "E250")) e250[c.value(1)] += numero(c.value(2));
    EXPECT_EQ(e250, (std::map<QString, vk::Decimal>{{"002", st.at("SP") - devolvido}, {"999", st.at("RJ")}}));

    // Own ICMS: the exits' debits; the credits of the return and of the taxed purchase, none of
    // the ST purchase for resale (1403).
    const vk::Decimal debitos = somaItens(QStringLiteral("i.VLR_ICMS"), QStringLiteral("n.TIPO_NOTA"), QStringLiteral("n.TIPO_NOTA = 'S'"))["S"];
    const vk::Decimal credito1102 = dec(valor(QStringLiteral("SELECT SUM(VLR_ICMS) FROM ITENSCOMPRA WHERE CFOP_ITEM NOT LIKE '%403'")).toString());
    const QStringList e110 = registros(fiscal, "E110").value(0);
    EXPECT_EQ(numero(e110.value(1)), debitos) << "VL_TOT_DEBITOS";
    EXPECT_EQ(numero(e110.value(5)), credito1102 + somaItens(QStringLiteral("i.VLR_ICMS"), QStringLiteral("n.TIPO_NOTA"), QStringLiteral("n.TIPO_NOTA = 'E'"))["E"])
        << "VL_TOT_CREDITOS";
    // IPI: the documents' own.
    vk::Decimal ipi;
    for (const QStringList& c : registros(fiscal, "C100"))
        if (c.value(2) == QLatin1String("0")) ipi += numero(c.value(24));
    EXPECT_EQ(ipi, somaItens(QStringLiteral("i.VLR_IPI"), QStringLiteral("n.TIPO_NOTA"), QStringLiteral("1 = 1"))["S"]);
    // Only codes of the shop's state (no RS table code in an SP file).
    EXPECT_FALSE(fiscal.contains("|RS0")) << "an RS code in an SP shop's file";
    EXPECT_FALSE(fiscal.contains("|RS1"));

    // EFD-Contribuições of the same month: blocks I and P open and close, the purchase is there,
    // the 99 exit keeps its values, the return and the purchases in entry situations.
    const QByteArray pc = gera(false, &memo);
    ASSERT_FALSE(pc.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(pc, TipoEfd::Contribuicoes), "");
    // The entries: the supplier's note and the customer's return.
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas de Compra = 2"))) << memo.toStdString();
    for (const char* b : {"I001", "I990", "P001", "P990"}) EXPECT_EQ(registros(pc, b).size(), 1) << b;
    EXPECT_EQ(registros(pc, "M210").value(0).size(), 16) << "M210 of the layout with the base adjustments (REG and 15 fields)";
    std::map<QString, vk::Decimal> pisPorCst, cofinsPorCst;
    QStringList entradas;
    QString oper;
    for (const QStringList& c : registros(pc)) {
        if (c[0] == QLatin1String("C100")) oper = c.value(1);
        if (c[0] != QLatin1String("C170")) continue;
        pisPorCst[c.value(24)] += numero(c.value(29));
        cofinsPorCst[c.value(24)] += numero(c.value(35));
        if (oper == QLatin1String("0")) entradas << c.value(24);
    }
    // The exits' PIS/COFINS by the nature's situation, worked out here at 1.65 % and 7.6 %.
    for (const QString& l : linhas(QStringLiteral("SELECT t.TIPO_PC, i.SUB_TOT FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                                  "JOIN NATUREZA t ON t.COD_NAT = n.COD_NAT WHERE n.TIPO_NOTA = 'S' AND n.NRO_NOTA IN (%1)")
                                       .arg(autorizadas().join(QLatin1Char(','))))) {
        const QString cst = l.section(QLatin1Char('^'), 1, 1);
        const vk::Decimal base = dec(l.section(QLatin1Char('|'), 1));
        pisPorCst["E" + cst] += (base * taxa("0.0165")).round(2);
        cofinsPorCst["E" + cst] += (base * taxa("0.076")).round(2);
    }
    for (const char* cst : {"01", "99"}) {
        EXPECT_EQ(pisPorCst[cst], pisPorCst[QStringLiteral("E") + QLatin1String(cst)]) << "PIS CST " << cst;
        EXPECT_EQ(cofinsPorCst[cst], cofinsPorCst[QStringLiteral("E") + QLatin1String(cst)]) << "COFINS CST " << cst;
        EXPECT_GT(pisPorCst[cst], vk::Decimal()) << cst;
    }
    for (const QString& c : entradas) EXPECT_GE(c.toInt(), 50) << "an entry in an exit situation";
    EXPECT_EQ(entradas.size(), 3) << "the return and the two purchase items";

    // The purchases' credits (CST 50, goods for resale): M100/M105 and M500/M505 at the basic
    // rates, all of it discounted from the month's non-cumulative contribution in M200/M600.
    confereCreditos(pc);
}

TEST_F(MesEfd, CreditsAboveTheMonthsContributionsAreDiscountedAsFarAsTheyGo)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    // A large purchase of inputs (CFOP 1101) and one without credit right (CST 70, with amounts
    // typed on the note): the month's credits pass its contributions.
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                       "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (502, 9, '1', '2026-03-07', '2026-03-08', 2300, "
                       "2300, 'F', 'T', :k, 0, 'V', 2, 1)"),
        {{"k", chave(502, 55, QStringLiteral("11222333000181"))}});
    const struct {
        int item;
        const char *cfop, *tipoPc, *valor;
    } compras[] = {{1, "1.101", "50", "2000"}, {2, "1.102", "70", "300"}};
    for (const auto& i : compras)
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, "
                           "TIPO_PC, ALIQ_PIS, ALIQ_COFINS, VLR_PIS, VLR_COFINS) VALUES (502, 9, :i, 2, :cfop, '090', :s, 1, 2, :t, 1.65, 7.6, :pis, :cofins)"),
            {{"i", i.item}, {"cfop", QLatin1String(i.cfop)}, {"s", QLatin1String(i.valor)}, {"t", QLatin1String(i.tipoPc)},
             {"pis", (dec(QLatin1String(i.valor)) * taxa("0.0165")).round(2).toString()},
             {"cofins", (dec(QLatin1String(i.valor)) * taxa("0.076")).round(2).toString()}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    QString memo;
    const QByteArray pc = gera(false, &memo);
    ASSERT_FALSE(pc.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(pc, TipoEfd::Contribuicoes), "");
    confereCreditos(pc);
    // Nothing non-cumulative left to pay: no M205 of field 08; the balance stays with the type.
    for (const char* r : {"M205", "M605"})
        for (const QStringList& c : registros(pc, r)) EXPECT_NE(c.value(1), QStringLiteral("08")) << r;
    // The entry without credit right carries no base, rate nor amount.
    for (const QStringList& c : registros(pc, "C170"))
        if (c.value(24) == QLatin1String("70"))
            for (int f : {25, 26, 29, 31, 32, 35}) EXPECT_EQ(numero(c.value(f)), vk::Decimal()) << c.join('|').toStdString();
}

TEST_F(MesEfd, TheCreditsOfTwoFilesMergeAndAreDiscountedFromTheirJoinedContribution)
{
    // The first file's month has a large purchase of inputs (its credits pass its contributions,
    // a balance left); the second's the same sales without it. The consolidated file discounts
    // the credits of both from the contributions of both.
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                       "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (502, 9, '1', '2026-03-07', '2026-03-08', 2000, "
                       "2000, 'F', 'T', :k, 0, 'V', 2, 1)"),
        {{"k", chave(502, 55, QStringLiteral("11222333000181"))}});
    sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, "
                       "TIPO_PC, ALIQ_PIS, ALIQ_COFINS, VLR_PIS, VLR_COFINS) VALUES (502, 9, 1, 2, '1.101', '090', 2000, 1, 2, '50', 1.65, 7.6, 33, 152)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    QString memo;
    const QByteArray primeiro = gera(false, &memo);
    ASSERT_FALSE(primeiro.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(primeiro, TipoEfd::Contribuicoes), "");
    vk::Decimal bases;
    for (const auto& [n, v] : basesDeCredito()) bases += v;
    sql(QStringLiteral("DELETE FROM ITENSCOMPRA WHERE NRO_NOT = 502 AND COD_FOR = 9"));
    sql(QStringLiteral("DELETE FROM COMPRAS WHERE NRO_NOT = 502 AND COD_FOR = 9"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QByteArray segundo = gera(false, &memo);
    ASSERT_FALSE(segundo.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(segundo, TipoEfd::Contribuicoes), "");
    for (const auto& [n, v] : basesDeCredito()) bases += v;
    const vk::Decimal vendas = vendasNaoCumulativas();

    const QString fonte1 = folder() + QStringLiteral("/pc_1.txt"), fonte2 = folder() + QStringLiteral("/pc_2.txt");
    for (const auto& [caminho, dados] : {std::pair{fonte1, primeiro}, std::pair{fonte2, segundo}}) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    escritor->Open_File();
    const QByteArray junto = le(vk::efd::GeraFile_PC_PVA_Consolida(*escritor, folder(), fonte1 + QLatin1Char('\n') + fonte2, QDate(2026, 4, 5)));
    escritor->Close_File();
    EXPECT_EQ(problemas(junto, TipoEfd::Contribuicoes), "");
    const struct {
        const char *m100, *m200, *aliq;
    } tipos[] = {{"M100", "M200", "0.0165"}, {"M500", "M600", "0.076"}};
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.m100);
        // The first file kept a balance its own contribution could not take.
        ASSERT_EQ(registros(primeiro, t.m100).size(), 1);
        EXPECT_GT(numero(registros(primeiro, t.m100)[0].value(14)), vk::Decimal());
        const auto m100 = registros(junto, t.m100);
        ASSERT_EQ(m100.size(), 1);
        const QStringList& c = m100[0];
        const vk::Decimal credito = (bases * taxa(t.aliq)).round(2);
        const vk::Decimal contribuicao = (vendas * taxa(t.aliq)).round(2) * 2;
        const vk::Decimal descontado = std::min(credito, contribuicao);
        EXPECT_EQ(c.value(1), QStringLiteral("101"));
        EXPECT_EQ(numero(c.value(3)), bases);
        EXPECT_EQ(numero(c.value(7)), credito);
        EXPECT_EQ(numero(c.value(13)), descontado);
        EXPECT_EQ(numero(c.value(14)), credito - descontado);
        const QStringList m200 = registros(junto, t.m200).value(0);
        EXPECT_EQ(numero(m200.value(1)), contribuicao) << "VL_TOT_CONT_NC_PER";
        EXPECT_EQ(numero(m200.value(2)), descontado) << "VL_TOT_CRED_DESC";
        EXPECT_EQ(numero(m200.value(7)), contribuicao - descontado) << "VL_CONT_NC_REC";
        // More than the two files discounted on their own.
        EXPECT_GT(descontado, numero(registros(primeiro, t.m200).value(0).value(2)) + numero(registros(segundo, t.m200).value(0).value(2)));
    }
}

TEST_F(MesEfd, ASimplesNacionalCompanyFilesNoEfdContribuicoes)
{
    loja(1);
    ASSERT_FALSE(HasFatalFailure());
    documentos(true);
    ASSERT_FALSE(HasFatalFailure());
    QString memo;
    ScriptedDialogs d;
    d.expect(QStringLiteral("Simples Nacional")).click("Fechar");
    EXPECT_TRUE(gera(false, &memo).isEmpty());
    EXPECT_TRUE(memo.contains(QStringLiteral("Simples Nacional"))) << memo.toStdString();
    EXPECT_TRUE(QDir(saida()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
}

TEST_F(MesEfd, TheCumulativeRegimeSaysItsPurchasesStayOutOfTheFile)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_cod_inc_trib"), QStringLiteral("2"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("ALIQ_PIS"), QStringLiteral("0.65"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("ALIQ_COFINS"), QStringLiteral("3"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    QString memo;
    const QByteArray pc = gera(false, &memo);
    ASSERT_FALSE(pc.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(pc, TipoEfd::Contribuicoes), "");
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas de Compra = 0"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Fora do arquivo: as notas de compra"))) << memo.toStdString();
    EXPECT_TRUE(registros(pc, "M100").isEmpty());
    EXPECT_TRUE(registros(pc, "M500").isEmpty());
}

TEST_F(MesEfd, TheCritiqueNamesTheAccountantAndTheRegimeLeftEmpty)
{
    loja(3, QStringLiteral("110042490114"), false);
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    for (const bool fiscal : {true, false}) {
        SCOPED_TRACE(fiscal ? "EFD ICMS/IPI" : "EFD-Contribuições");
        const QStringList problemas = criticas(fiscal);
        EXPECT_TRUE(QDir(saida()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
        const QString contador = QString::fromUtf8("Contabilista não informado nas configurações do SPED (registro 0100): falta nome, CPF, CRC.");
        const QString regime =
            QString::fromUtf8("Regime do SPED (registro 0110) incompleto: falta incidência tributária, tipo de contribuição.");
        EXPECT_TRUE(problemas.contains(contador)) << problemas.join('\n').toStdString();
        EXPECT_EQ(problemas.contains(regime), !fiscal) << problemas.join('\n').toStdString();
    }
}

TEST_F(MesEfd, AnIpiTaxpayersMonthDeclaresItsDifalByStateItsIpiAndItsInventory)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    // An industrial shop (IPI taxpayer) whose customers are in SP, RJ, PR and MG.
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    BuscaCidade_IBGE = [](const QString&, const QString& uf, const QString&) {
        const QString u = uf.trimmed().toUpper();
        return u == QLatin1String("RJ") ? QStringLiteral("3304557") : u == QLatin1String("PR") ? QStringLiteral("4106902")
               : u == QLatin1String("MG")                            ? QStringLiteral("3106200")
                                                                     : QStringLiteral("3550308");
    };
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    // Sales to final consumers without state registration in PR (two) and MG, with the DIFAL
    // rates the invoice stored: interstate 12 %, PR 19,5 %, MG 18 % and its fund 2 %.
    receber->dtmConectBanco(true);
    rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) "
        "VALUES (7, 'OFICINA CURITIBANA LTDA', 'J', '04.252.011/0001-10', 'ISENTO', 'A', 1058, 'PR', 'CURITIBA', 'RUA D, 4', 'CENTRO', '80010000')");
    rec("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) "
        "VALUES (8, 'CLINICA MINEIRA LTDA', 'J', '19.131.243/0001-97', 'ISENTO', 'A', 1058, 'MG', 'BELO HORIZONTE', 'RUA E, 5', 'CENTRO', '30110000')");
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (4, 'Venda a nao contribuinte', '6.108', 'Tributada^01^')");
    const struct {
        int numero, venda, cliente;
        const char *valor, *icms, *destino, *fcp;
    } difal[] = {{110, 10, 7, "1000", "120", "19.5", "0"}, {111, 11, 7, "333.33", "40", "19.5", "0"}, {112, 12, 8, "500", "60", "18", "2"}};
    for (const auto& n : difal) {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, TIPO_IMP_NOTA, TIPO_NOTA, "
                           "NROTITULO, COD_NAT, IND_FINAL, COD_CLI, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, E_NOTA_DIFAL, GRAVA_ESTOQUE, COD_EMP) "
                           "VALUES (:v, 1, :n, 1, '2026-03-12', '2026-03-12', '1', 'S', 'VENDA A VISTA', 4, 'Consumo', :c, :p, :p, :p, :icms, "
                           "'T', 'T', 1)"),
            {{"v", n.venda}, {"n", n.numero}, {"c", n.cliente}, {"p", QLatin1String(n.valor)}, {"icms", QLatin1String(n.icms)}});
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, SUB_TOT, QTD_TOTAL, VLR_UNI, CST_ITEM, "
                           "CFOP_ITEM, COD_CFOP_ITEM, BASE_ICMS, P_ICMS, VLR_ICMS, ICMS_INTER, ICMS_UF_DEST, ALIQ_FCP) "
                           "VALUES (:v, 1, 1, 1, 2, :p, 1, :p, '000', '6.108', 0, :p, 12, :icms, 12, :d, :f)"),
            {{"v", n.venda}, {"p", QLatin1String(n.valor)}, {"icms", QLatin1String(n.icms)}, {"d", QLatin1String(n.destino)},
             {"f", QLatin1String(n.fcp)}});
        estado(n.numero, 55, 5, chave(n.numero));
    }
    // A purchase for production with IPI (5 %) from the state's supplier.
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                       "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (502, 9, '1', '2026-03-07', '2026-03-08', 105, "
                       "100, 'F', 'T', :k, 0, 'V', 1, 1)"),
        {{"k", chave(502, 55, QStringLiteral("11222333000181"))}});
    sql("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, BC_ICMS, P_ICMS, "
        "VLR_ICMS, BC_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI, TIPO_PC, ALIQ_PIS, ALIQ_COFINS, VLR_PIS, VLR_COFINS) "
        "VALUES (502, 9, 1, 3, '1.101', '000', 100, 1, 1, 100, 12, 12, 0, 0, 0, 5, 5, '50', 1.65, 7.6, 1.65, 7.6)");
    // Goods for resale with the supplier's IPI: no credit, the IPI is part of their cost.
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                       "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (503, 9, '1', '2026-03-07', '2026-03-08', 880, "
                       "800, 'F', 'T', :k, 0, 'V', 1, 1)"),
        {{"k", chave(503, 55, QStringLiteral("11222333000181"))}});
    for (const auto& [item, cfop, valor, ipi] : {std::tuple{1, "1.403", "300", "30"}, std::tuple{2, "1.102", "500", "50"}})
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, "
                           "P_IPI, VLR_IPI, TIPO_PC) VALUES (503, 9, :i, 3, :c, '090', :v, 1, 1, 10, :ipi, '50')"),
            {{"i", item}, {"c", QLatin1String(cfop)}, {"v", QLatin1String(valor)}, {"ipi", QLatin1String(ipi)}});
    // The stock inventory of March (reason 01, end of period), in the March file.
    sql("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, VLR_UNI, SUB_TOT) VALUES (-2026, -2026, 3, 1, 1, 0, 0)");
    sql("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, VLR_UNI, SUB_TOT) VALUES (1, 2026, 3, 1, 2, 10, 20)");
    ASSERT_TRUE(aplicativo->dtmCommit());

    QString memo;
    const QByteArray fiscal = gera(true, &memo);
    ASSERT_FALSE(fiscal.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(fiscal, TipoEfd::IcmsIpi), "");

    // DIFAL and its fund by the customer's state, worked out here from the stored rates.
    std::map<QString, std::pair<vk::Decimal, vk::Decimal>> esperado;
    for (const QString& l : linhas(QStringLiteral("SELECT n.COD_CLI, i.BASE_ICMS, i.ICMS_UF_DEST - i.ICMS_INTER, i.ALIQ_FCP FROM NOTA_FISCAL n "
                                                  "JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN AND i.INTEGRADOR = n.INTEGRADOR "
                                                  "WHERE i.ICMS_INTER > 0 AND n.NRO_NOTA IN (%1)").arg(autorizadas().join(QLatin1Char(','))))) {
        const QStringList c = l.split(QLatin1Char('|'));
        const QString uf = rec(QStringLiteral("SELECT UF FROM CLIENTES WHERE CODIGO = :c"), {{"c", c[0].toInt()}}).toString().trimmed();
        const vk::Decimal base = dec(c[1]);
        esperado[uf].first += (base * dec(c[2])).divide(100, 2);
        esperado[uf].second += (base * dec(c[3])).divide(100, 2);
    }
    ASSERT_EQ(esperado.size(), 2u);
    std::map<QString, std::pair<vk::Decimal, vk::Decimal>> declarado;
    std::map<QString, vk::Decimal> e316;
    QString uf;
    for (const QStringList& c : registros(fiscal)) {
        if (c[0] == QLatin1String("E300")) uf = c.value(1);
        if (c[0] == QLatin1String("E310")) declarado[uf] = {numero(c.value(3)), numero(c.value(13))};
        if (c[0] == QLatin1String("E316")) e316[uf + c.value(1)] += numero(c.value(2));
    }
    EXPECT_EQ(declarado, esperado);
    EXPECT_EQ(esperado["PR"].first, vk::Decimal::fromString("100.00").value());
    EXPECT_EQ(e316, (std::map<QString, vk::Decimal>{{"PR000", esperado["PR"].first}, {"MG000", esperado["MG"].first},
                                                    {"MG006", esperado["MG"].second}}));
    EXPECT_EQ(registros(fiscal, "C101").size(), 3);

    // IPI: the exits' debit and the purchase's credit, as SQL adds them up.
    const vk::Decimal ipiSaidas = somaItens(QStringLiteral("i.VLR_IPI"), QStringLiteral("n.TIPO_NOTA"), QStringLiteral("n.TIPO_NOTA = 'S'"))["S"];
    // Only the input of the industrial process gives credit.
    const vk::Decimal ipiEntradas = dec(valor(QStringLiteral("SELECT SUM(SUB_TOT * P_IPI / 100) FROM ITENSCOMPRA WHERE CFOP_ITEM = '1.101'")).toString());
    EXPECT_GT(ipiSaidas, vk::Decimal());
    const QStringList e520 = registros(fiscal, "E520").value(0);
    ASSERT_EQ(e520.size(), 8);
    EXPECT_EQ(numero(e520.value(2)), ipiSaidas) << "VL_DEB_IPI";
    EXPECT_EQ(numero(e520.value(3)), ipiEntradas) << "VL_CRED_IPI";
    EXPECT_EQ(numero(e520.value(7)), ipiSaidas - ipiEntradas) << "VL_SD_IPI";
    for (const QStringList& c : registros(fiscal, "C170"))
        if (numero(c.value(23)) > vk::Decimal())
            EXPECT_EQ(c.value(19), c.value(10) == QLatin1String("1101") ? QStringLiteral("00") : QStringLiteral("49")) << c.join('|').toStdString();
    QStringList semCredito;
    for (const QStringList& c : registros(fiscal, "E510")) {
        if (c.value(2) != QLatin1String("49")) continue;
        semCredito << c.value(1);
        EXPECT_EQ(numero(c.value(5)), vk::Decimal()) << "no credit without the right: " << c.join('|').toStdString();
    }
    EXPECT_TRUE(semCredito.contains(QStringLiteral("1403")) && semCredito.contains(QStringLiteral("1102"))) << semCredito.join(',').toStdString();

    // The supplier's ST on the purchase for resale: declared as the document carries it.
    const vk::Decimal stCompra = dec(valor(QStringLiteral("SELECT SUM(VLR_ICMS_ST) FROM ITENSCOMPRA WHERE NRO_NOT = 501")).toString());
    vk::Decimal stEntradas;
    for (const QStringList& c : registros(fiscal, "C100"))
        if (c.value(1) == QLatin1String("0") && c.value(2) == QLatin1String("1")) stEntradas += numero(c.value(23));
    EXPECT_EQ(stEntradas, stCompra);

    // The inventory carries its own date: the last day of March.
    EXPECT_EQ(registros(fiscal, "H005"), (QList<QStringList>{{"H005", "31032026", "20", "01"}}));
}

TEST_F(MesEfd, TheFilesOfTwoStatesMergeWithTheirStStateByState)
{
    // The month's file of the shop in SP, then the same documents' file of a shop in RS: the
    // consolidated file assesses the ST of each state as the two files together do.
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    QString memo;
    const QByteArray sp = gera(true, &memo);
    ASSERT_FALSE(sp.isEmpty()) << memo.toStdString();
    vk::db::MemTable& emp = gerencia->tblEmpresa;
    emp.First();
    emp.Edit();
    emp.FieldByName(QStringLiteral("UF")).setValue(QStringLiteral("RS"));
    emp.FieldByName(QStringLiteral("CIDADEUF")).setValue(QStringLiteral("PORTO ALEGRE/RS"));
    emp.Post();
    ASSERT_TRUE(aplicativo->dtmCommit());
    BuscaCidade_IBGE = [](const QString&, const QString& uf, const QString&) {
        const QString u = uf.trimmed().toUpper();
        return u == QLatin1String("RJ") ? QStringLiteral("3304557") : u == QLatin1String("RS") ? QStringLiteral("4314902") : QStringLiteral("3550308");
    };
    const QByteArray rs = gera(true, &memo);
    ASSERT_FALSE(rs.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(rs, TipoEfd::IcmsIpi), "");
    EXPECT_EQ(registros(sp, "0000").value(0).value(8), QStringLiteral("SP"));
    EXPECT_EQ(registros(rs, "0000").value(0).value(8), QStringLiteral("RS"));
    const QString fonteSp = folder() + QStringLiteral("/mes_sp.txt"), fonteRs = folder() + QStringLiteral("/mes_rs.txt");
    for (const auto& [caminho, dados] : {std::pair{fonteSp, sp}, std::pair{fonteRs, rs}}) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    escritor->Open_File();
    const QByteArray junto = le(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fonteSp + QLatin1Char('\n') + fonteRs, QDate(2026, 4, 5)));
    escritor->Close_File();
    EXPECT_EQ(problemas(junto, TipoEfd::IcmsIpi), "");
    // Each state's retention and ST to pay are the two files' together.
    const auto porEstado = [&](const QByteArray& d) {
        std::map<QString, std::pair<vk::Decimal, vk::Decimal>> r;
        QString uf;
        for (const QStringList& c : registros(d)) {
            if (c[0] == QLatin1String("E200")) uf = c.value(1);
            if (c[0] == QLatin1String("E210")) r[uf].first += numero(c.value(7));
            if (c[0] == QLatin1String("E250")) r[uf].second += numero(c.value(2));
        }
        return r;
    };
    std::map<QString, std::pair<vk::Decimal, vk::Decimal>> esperado = porEstado(sp);
    for (const auto& [uf, v] : porEstado(rs)) {
        esperado[uf].first += v.first;
        esperado[uf].second += v.second;
    }
    EXPECT_EQ(porEstado(junto), esperado);
    EXPECT_GE(esperado.size(), 2u);
    // And the retention by the customers' state is the documents' own, twice.
    const auto st = stPorEstado();
    for (const auto& [uf, valor] : st) EXPECT_EQ(porEstado(junto)[uf].first, valor + valor) << uf.toStdString();
}

TEST_F(MesEfd, ASimplesNacionalShopDeclaresItsStAndNoOwnIcms)
{
    loja(1);
    ASSERT_FALSE(HasFatalFailure());
    documentos(true);
    ASSERT_FALSE(HasFatalFailure());
    QString memo;
    const QByteArray fiscal = gera(true, &memo);
    ASSERT_FALSE(fiscal.isEmpty()) << memo.toStdString();
    EXPECT_EQ(problemas(fiscal, TipoEfd::IcmsIpi), "");
    // No own ICMS anywhere: not on its sales, not on its purchases nor on the return.
    for (const QStringList& c : registros(fiscal, "C190")) EXPECT_EQ(numero(c.value(6)), vk::Decimal()) << c.join('|').toStdString();
    const QStringList e110 = registros(fiscal, "E110").value(0);
    EXPECT_EQ(numero(e110.value(1)), vk::Decimal());
    EXPECT_EQ(numero(e110.value(5)), vk::Decimal());
    // Its ST as a substitute, by state, as the documents carry it.
    const auto st = stPorEstado();
    vk::Decimal declarado;
    for (const QStringList& c : registros(fiscal, "E210")) declarado += numero(c.value(7));
    EXPECT_EQ(declarado, st.at("SP") + st.at("RJ"));
    vk::Decimal stC100;
    for (const QStringList& c : registros(fiscal, "C100"))
        if (c.value(1) == QLatin1String("1") && c.value(2) == QLatin1String("0")) stC100 += numero(c.value(23));
    EXPECT_EQ(stC100, declarado) << "VL_ICMS_ST of the sales";
}

TEST_F(MesEfd, TheCritiqueNamesAMissingStateRegistrationAndAHalfGivenAccount)
{
    loja(3, QString());
    ASSERT_FALSE(HasFatalFailure());
    documentos(false);
    ASSERT_FALSE(HasFatalFailure());
    // The contributions' account begun in the settings: its code without the rest.
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_Ctb_CC_Pc"), QStringLiteral("1.1.3.01"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (const bool fiscal : {true, false}) {
        SCOPED_TRACE(fiscal ? "EFD ICMS/IPI" : "EFD-Contribuições");
        QString memo;
        const QStringList problemas = criticas(fiscal, &memo);
        EXPECT_TRUE(memo.contains(QString::fromUtf8("Críticas:"))) << memo.toStdString();
        EXPECT_TRUE(QDir(saida()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
        const QString ie = QString::fromUtf8("IE da empresa não informada (registro 0000, campo IE).");
        const QString conta = QString::fromUtf8("Conta contábil do SPED incompleta (registro 0500): falta data, natureza, tipo, nível, nome.");
        EXPECT_EQ(problemas.contains(ie), fiscal) << problemas.join('\n').toStdString();
        EXPECT_EQ(problemas.contains(conta), !fiscal) << problemas.join('\n').toStdString();
    }
}

// Two months of an IPI taxpayer in SP under the non-cumulative regime, stored one after the
// other through the invoice store (numbered and authorised as the emitter leaves them) and the
// purchase store: April has only customers' returns (from SP and RJ with ST, from a consumer in
// PR with DIFAL and its fund) and a purchase with IPI, so every assessment ends with a credit;
// May's sales (and a purchase without a PIS/COFINS credit) use them. Each balance May's files
// open with is the one April's files closed with, and both are what this test's SQL adds up over
// April's documents; running April again and then May gives May's files again, byte for byte.
TEST_F(MesEfd, EveryBalanceOfAMonthIsCarriedIntoTheNextOne)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    BuscaCidade_IBGE = [](const QString&, const QString& uf, const QString&) {
        const QString u = uf.trimmed().toUpper();
        return u == QLatin1String("RJ") ? QStringLiteral("3304557") : u == QLatin1String("PR") ? QStringLiteral("4106902") : QStringLiteral("3550308");
    };
    for (int p : {1, 2, 3}) {
        produto(p, 100);
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = '22021000', UNI_MER = 'UN', NOM_MER = :n WHERE COD_RED = :c"),
            {{"n", QStringLiteral("PRODUTO %1").arg(p)}, {"c", p}});
    }
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (1, 'Venda', '5.102', 'Tributada^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (3, 'Devolucao de venda', '1.411', 'Devolucao^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (4, 'Venda a nao contribuinte', '6.108', 'Tributada^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (5, 'Devolucao interestadual', '2.202', 'Devolucao^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (6, 'Venda interestadual', '6.102', 'Tributada^01^')");
    receber->dtmConectBanco(true);
    for (const char* c : {"(5, 'MERCADO PAULISTA LTDA', 'J', '11.444.777/0001-61', '110042490114', 'A', 1058, 'SP', 'SAO PAULO', 'RUA A, 1', 'CENTRO', '01001000')",
                          "(6, 'COMERCIO CARIOCA LTDA', 'J', '45.997.418/0001-53', '86582330', 'A', 1058, 'RJ', 'RIO DE JANEIRO', 'RUA C, 3', 'CENTRO', '20010000')",
                          "(7, 'OFICINA CURITIBANA LTDA', 'J', '04.252.011/0001-10', 'ISENTO', 'A', 1058, 'PR', 'CURITIBA', 'RUA D, 4', 'CENTRO', '80010000')"})
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) VALUES ")
            + QLatin1String(c));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, UF_CIDADE, NOM_CIDADE, IE, ENDERECO, BAIRRO) "
        "VALUES (9, 'DISTRIBUIDORA PAULISTA LTDA', 'J', '11.222.333/0001-81', 'SP', 'SAO PAULO', '110042490114', 'RUA B, 2', 'CENTRO')");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The notes through the invoice store, then numbered and authorised as the emitter leaves
    // them. number, date, kind, nature and its CFOP, customer, product, CFOP, CST, value, ICMS
    // rate, ICMS, ST base, ST, IPI, interstate and destination rates, fund rate
    const struct {
        int numero;
        const char *data, *tipo;
        int natureza;
        const char* cfopNatureza;
        int cliente, produto;
        const char *cfop, *cst, *valor, *aliq, *icms, *baseSt, *st, *ipi, *inter, *destino, *fcp;
    } notas[] = {
        {201, "2026-04-08", "E", 5, "2.202", 7, 2, "2.202", "000", "2000", "12", "240", "0", "0", "0", "12", "19.5", "2"},    // PR consumer's return
        {202, "2026-04-09", "E", 3, "1.411", 5, 1, "1.411", "010", "100", "18", "18", "140", "7.20", "0", "0", "0", "0"},     // ST return, SP
        {203, "2026-04-10", "E", 5, "2.202", 6, 1, "2.411", "010", "200", "12", "24", "280", "32", "0", "0", "0", "0"},       // ST return, RJ
        {301, "2026-05-06", "S", 4, "6.108", 7, 2, "6.108", "000", "1000", "12", "120", "0", "0", "0", "12", "19.5", "2"},    // PR consumer
        {302, "2026-05-07", "S", 1, "5.102", 5, 1, "5.403", "010", "200", "18", "36", "280", "14.40", "0", "0", "0", "0"},    // ST, SP
        {303, "2026-05-08", "S", 6, "6.102", 6, 1, "6.403", "010", "100", "12", "12", "140", "16", "0", "0", "0", "0"},       // ST, RJ
        {304, "2026-05-09", "S", 1, "5.102", 5, 3, "5.102", "000", "300", "18", "54", "0", "0", "30", "0", "0", "0"},         // IPI
    };
    for (const auto& n : notas) {
        const auto t = [](const char* v) { return QString::fromLatin1(v); };
        const bool difal = t(n.inter) != QLatin1String("0");
        const bool temSt = t(n.st) != QLatin1String("0");
        const QDate data = QDate::fromString(t(n.data), Qt::ISODate);
        const vk::Decimal total = dec(t(n.valor)) + dec(t(n.st)) + dec(t(n.ipi));
        vk::notas::NotaParaGravar g;
        g.cab = {{QStringLiteral("COD_CLI"), n.cliente}, {QStringLiteral("COD_VEN"), 0}, {QStringLiteral("COD_NAT"), n.natureza},
                 {QStringLiteral("CFOP_NAT"), t(n.cfopNatureza)}, {QStringLiteral("TIPO_NOTA"), t(n.tipo)}, {QStringLiteral("DATA_EMI"), data},
                 {QStringLiteral("DATA_SAI"), data}, {QStringLiteral("HORA_SAI"), QStringLiteral("10:00")}, {QStringLiteral("VLR_PRO"), t(n.valor)},
                 {QStringLiteral("VLR_TOTAL"), total.toString()}, {QStringLiteral("BASE_ICMS"), t(n.valor)}, {QStringLiteral("VLR_ICMS"), t(n.icms)},
                 {QStringLiteral("BASE_ICMS_S"), t(n.baseSt)}, {QStringLiteral("VLR_ICMS_S"), t(n.st)}, {QStringLiteral("VLR_IPI"), t(n.ipi)},
                 {QStringLiteral("IND_FINAL"), difal ? QStringLiteral("Consumo") : QStringLiteral("Normal")},
                 {QStringLiteral("E_NOTA_DIFAL"), difal ? QStringLiteral("T") : QStringLiteral("F")}, {QStringLiteral("ICMS_INTER"), t(n.inter)},
                 {QStringLiteral("ICMS_UF_DEST"), t(n.destino)}, {QStringLiteral("ALIQ_FCP"), t(n.fcp)}, {QStringLiteral("COD_EMP"), 1}};
        g.itens << QVariantMap{{QStringLiteral("control"), 1}, {QStringLiteral("COD_MER"), n.produto}, {QStringLiteral("QTD_MER"), QStringLiteral("1")},
                               {QStringLiteral("VLR_UNI"), t(n.valor)}, {QStringLiteral("SUB_TOT"), t(n.valor)}, {QStringLiteral("cst"), t(n.cst)},
                               {QStringLiteral("cfop"), t(n.cfop)}, {QStringLiteral("NRO_TAB"), QStringLiteral("1")}, {QStringLiteral("BASE_ICMS"), t(n.valor)},
                               {QStringLiteral("P_ICMS"), t(n.aliq)}, {QStringLiteral("VLR_ICMS"), t(n.icms)}, {QStringLiteral("base_icms_st"), t(n.baseSt)},
                               {QStringLiteral("p_icms_st"), temSt ? QStringLiteral("18") : QStringLiteral("0")}, {QStringLiteral("vlr_icms_st"), t(n.st)},
                               {QStringLiteral("P_IPI"), t(n.ipi) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("10")},
                               {QStringLiteral("VLR_IPI"), t(n.ipi)}};
        g.digitarNumero = true;
        g.nroNotaDigitado = n.numero;
        const vk::notas::NotaGravada gravada = vk::notas::GravaNota(ctx(), *funcoes, g, QTime(10, 0).addSecs(n.numero));
        ASSERT_TRUE(gravada) << n.numero << ": " << gravada.motivo().toStdString();
        std::optional<vk::notas::NotaParaEmitir> emitir = vk::notas::leNotaParaEmitir(*aplicativo, gravada.nroVen, gravada.integrador, n.cliente);
        ASSERT_TRUE(emitir.has_value()) << n.numero;
        const vk::Gravacao numerada = vk::notas::numeraNota(ctx(), *funcoes, *emitir, {QString(), QStringLiteral("1"), QStringLiteral("F"), 1});
        ASSERT_TRUE(numerada) << n.numero << ": " << numerada.motivo().toStdString();
        const vk::Gravacao emitida = vk::notas::marcaEmitida(ctx(), *emitir);
        ASSERT_TRUE(emitida) << n.numero << ": " << emitida.motivo().toStdString();
        estado(n.numero, 55, 5, chave(n.numero, 55, QStringLiteral("12345678000190"), data.toString(QStringLiteral("yyMM"))), 0, t(n.data));
    }
    // The purchases through the purchase store: April's for production with IPI (5 %) and a
    // PIS/COFINS credit, May's for resale without one.
    const struct {
        int numero;
        QDate emissao;
        int produto;
        const char *cfop, *valor, *pIpi, *tipoPc;
    } compras[] = {{601, QDate(2026, 4, 14), 3, "1.101", "1000", "5", "50"}, {602, QDate(2026, 5, 4), 2, "1.102", "100", "0", "70"}};
    for (const auto& c : compras) {
        const bool credito = QLatin1String(c.tipoPc) == QLatin1String("50");
        vk::compras::ItemCompra i;
        i.nroItem = 1;
        i.codMer = c.produto;
        i.nomeMerca = QStringLiteral("PRODUTO %1").arg(c.produto);
        i.ncm = QStringLiteral("22021000");
        i.uniMer = QStringLiteral("UN");
        i.cfop = QLatin1String(c.cfop);
        i.cstItem = QStringLiteral("000");
        i.vlrUni = i.subTot = i.bcIcms = dec(QLatin1String(c.valor));
        i.pIcms = vk::Decimal(12);
        i.vlrIcms = (i.subTot * taxa("0.12")).round(2);
        i.pIpi = taxa(c.pIpi);
        i.vlrIpi = (i.subTot * i.pIpi).divide(vk::Decimal(100), 2);
        i.tipoPc = QLatin1String(c.tipoPc);
        if (credito) {
            i.aliqPis = taxa("1.65");
            i.aliqCofins = taxa("7.6");
            i.vlrPis = (i.subTot * taxa("0.0165")).round(2);
            i.vlrCofins = (i.subTot * taxa("0.076")).round(2);
        }
        vk::compras::NotaCompra compra;
        compra.cab.codFor = 9;
        compra.cab.nroNot = c.numero;
        compra.cab.serie = QStringLiteral("1");
        compra.cab.dataEmi = c.emissao;
        compra.cab.dataEnt = c.emissao.addDays(1);
        compra.cab.vlrPro = compra.cab.baseIcms = i.subTot;
        compra.cab.vlrIcms = i.vlrIcms;
        compra.cab.vlrIpi = i.vlrIpi;
        compra.cab.vlrPis = i.vlrPis;
        compra.cab.vlrCofins = i.vlrCofins;
        compra.cab.vlrTot = compra.cab.vlrFatura = i.subTot + i.vlrIpi;
        compra.cab.nfe = true;
        compra.cab.chaveNfe = chave(c.numero, 55, QStringLiteral("11222333000181"), c.emissao.toString(QStringLiteral("yyMM")));
        compra.cab.codEmp = 1;
        compra.cab.integrador = 1;
        compra.itens << i;
        vk::compras::OpcoesGravacao o;
        o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA PAULISTA LTDA");
        o.regimeNormal = true;
        const vk::Gravacao g = vk::compras::GravaCompra(ctx(), *funcoes, compra, o);
        ASSERT_TRUE(g) << c.numero << ": " << g.motivo().toStdString();
    }
    sped->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QStringLiteral("UN"), QStringLiteral("NOM_UNI"), QStringLiteral("UNIDADE")});
    sped->dtmSpedCommit().exige();

    const auto arquivo = [&](bool fiscal, int mes) {
        QString memo;
        const QByteArray d = gera(fiscal, &memo, mes);
        EXPECT_FALSE(d.isEmpty()) << memo.toStdString() << criticas(fiscal, nullptr, mes).join('\n').toStdString();
        EXPECT_EQ(problemas(d, fiscal ? TipoEfd::IcmsIpi : TipoEfd::Contribuicoes), "") << (fiscal ? "EFD ICMS/IPI " : "EFD-Contribuições ") << mes;
        return d;
    };
    const QByteArray abrilFiscal = arquivo(true, 4), abrilPc = arquivo(false, 4);
    const QByteArray maioFiscal = arquivo(true, 5), maioPc = arquivo(false, 5);
    ASSERT_FALSE(HasFatalFailure());

    // ---- April's closing, as this test's SQL adds it up over April's documents ----
    const QString abril = QStringLiteral("n.DATA_EMI BETWEEN '2026-04-01' AND '2026-04-30'");
    const auto somaAbril = [&](const QString& expressao) {
        std::map<QString, vk::Decimal> r;
        for (const QString& l : linhas(QStringLiteral("SELECT n.COD_CLI, SUM(%1) FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                                      "AND i.INTEGRADOR = n.INTEGRADOR WHERE n.TIPO_NOTA = 'E' AND %2 GROUP BY 1").arg(expressao, abril))) {
            const QString uf = rec(QStringLiteral("SELECT UF FROM CLIENTES WHERE CODIGO = :c"), {{"c", l.section(QLatin1Char('|'), 0, 0).toInt()}})
                                   .toString().trimmed();
            r[uf] += dec(l.section(QLatin1Char('|'), 1));
        }
        // A state without a balance carries nothing.
        for (auto it = r.begin(); it != r.end();) it = it->second > vk::Decimal() ? std::next(it) : r.erase(it);
        return r;
    };
    vk::Decimal icmsAbril = dec(valor("SELECT SUM(VLR_ICMS) FROM ITENSCOMPRA WHERE NRO_NOT = 601").toString());
    for (const auto& [uf, v] : somaAbril(QStringLiteral("i.VLR_ICMS"))) icmsAbril += v;
    const std::map<QString, vk::Decimal> stAbril = somaAbril(QStringLiteral("i.VLR_ICMS_ST"));
    const std::map<QString, vk::Decimal> difalAbril = somaAbril(QStringLiteral("i.BASE_ICMS * (i.ICMS_UF_DEST - i.ICMS_INTER) / 100"));
    const std::map<QString, vk::Decimal> fcpAbril = somaAbril(QStringLiteral("i.BASE_ICMS * i.ALIQ_FCP / 100"));
    const vk::Decimal ipiAbril = dec(valor("SELECT SUM(SUB_TOT * P_IPI / 100) FROM ITENSCOMPRA WHERE NRO_NOT = 601").toString());
    // PIS/COFINS: the purchase's base and the returns of taxed sales; April has no sale to discount them from.
    const vk::Decimal basesAbril = dec(valor("SELECT SUM(SUB_TOT) FROM ITENSCOMPRA WHERE TIPO_PC = '50' AND NRO_NOT = 601").toString())
                                   + dec(valor(QStringLiteral("SELECT SUM(i.SUB_TOT) FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                                                              "AND i.INTEGRADOR = n.INTEGRADOR JOIN NATUREZA t ON t.COD_NAT = n.COD_NAT "
                                                              "WHERE n.TIPO_NOTA = 'E' AND t.TIPO_PC LIKE '%^01^%' AND %1").arg(abril)).toString());
    const vk::Decimal pisAbril = (basesAbril * taxa("0.0165")).round(2), cofinsAbril = (basesAbril * taxa("0.076")).round(2);
    EXPECT_EQ(stAbril.size(), 2u);
    EXPECT_EQ(difalAbril.at("PR"), vk::Decimal::fromString("150").value());

    // ---- Own ICMS: E110 ----
    const QStringList e110Abril = registros(abrilFiscal, "E110").value(0), e110Maio = registros(maioFiscal, "E110").value(0);
    EXPECT_EQ(numero(e110Abril.value(13)), icmsAbril) << "April's VL_SLD_CREDOR_TRANSPORTAR";
    EXPECT_EQ(numero(e110Maio.value(9)), icmsAbril) << "May's VL_SLD_CREDOR_ANT";
    // ---- ICMS-ST state by state: E210 ----
    const auto porUf = [](const QByteArray& d, const char* pai, const char* reg, int campo) {
        std::map<QString, vk::Decimal> r;
        QString uf;
        for (const QStringList& c : registros(d)) {
            if (c[0] == QLatin1String(pai)) uf = c.value(1);
            if (c[0] == QLatin1String(reg) && numero(c.value(campo)) > vk::Decimal()) r[uf] = numero(c.value(campo));
        }
        return r;
    };
    EXPECT_EQ(porUf(abrilFiscal, "E200", "E210", 13), stAbril) << "April's VL_SLD_CRED_ST_TRANSPORTAR";
    EXPECT_EQ(porUf(maioFiscal, "E200", "E210", 2), stAbril) << "May's VL_SLD_CRED_ANT_ST";
    // ---- DIFAL and its fund by destination state: E310 ----
    EXPECT_EQ(porUf(abrilFiscal, "E300", "E310", 10), difalAbril) << "April's VL_SLD_CRED_TRANSPORTAR_DIFAL";
    EXPECT_EQ(porUf(maioFiscal, "E300", "E310", 2), difalAbril) << "May's VL_SLD_CRED_ANT_DIFAL";
    EXPECT_EQ(porUf(abrilFiscal, "E300", "E310", 20), fcpAbril) << "April's VL_SLD_CRED_TRANSPORTAR_FCP";
    EXPECT_EQ(porUf(maioFiscal, "E300", "E310", 12), fcpAbril) << "May's VL_SLD_CRED_ANT_FCP";
    // May's sale to PR takes its DIFAL and fund from the balance: nothing to pay, the rest carried.
    EXPECT_TRUE(registros(maioFiscal, "E316").isEmpty());
    EXPECT_EQ(porUf(maioFiscal, "E300", "E310", 10).at("PR"), vk::Decimal::fromString("75").value());
    // ---- IPI: E520 ----
    EXPECT_EQ(numero(registros(abrilFiscal, "E520").value(0).value(6)), ipiAbril) << "April's VL_SC_IPI";
    EXPECT_EQ(numero(registros(maioFiscal, "E520").value(0).value(1)), ipiAbril) << "May's VL_SD_ANT_IPI";
    // ---- PIS/COFINS: April's credits followed in 1100/1500 and brought into May ----
    for (const auto& [m100, controle, credito] : {std::tuple{"M100", "1100", pisAbril}, std::tuple{"M500", "1500", cofinsAbril}}) {
        SCOPED_TRACE(controle);
        vk::Decimal saldo;
        for (const QStringList& c : registros(abrilPc, m100)) saldo += numero(c.value(14));
        EXPECT_EQ(saldo, credito) << "April's SLD_CRED";
        vk::Decimal fimAbril, disponivelMaio, descontadoMaio;
        for (const QStringList& c : registros(abrilPc, controle)) {
            EXPECT_EQ(c.value(1), QStringLiteral("042026"));
            fimAbril += numero(c.value(17));
        }
        for (const QStringList& c : registros(maioPc, controle)) {
            EXPECT_EQ(c.value(1), QStringLiteral("042026"));
            disponivelMaio += numero(c.value(11));
            descontadoMaio += numero(c.value(12));
        }
        EXPECT_EQ(fimAbril, credito);
        EXPECT_EQ(disponivelMaio, credito) << "May's SD_CRED_DISP_EFD";
        EXPECT_GT(descontadoMaio, vk::Decimal());
        const QStringList m200 = registros(maioPc, controle == QLatin1String("1100") ? "M200" : "M600").value(0);
        EXPECT_EQ(numero(m200.value(3)), descontadoMaio) << "May's VL_TOT_CRED_DESC_ANT";
    }

    // Running April again and then May gives May's files again.
    arquivo(true, 4);
    arquivo(false, 4);
    EXPECT_EQ(arquivo(true, 5), maioFiscal);
    EXPECT_EQ(arquivo(false, 5), maioPc);
}

// Two establishments of a month, one after the other on the same installation: an IPI taxpayer
// with a sale to a consumer in GO (DIFAL and fund) and an IPI sale, the other with ST to RJ; both
// with a purchase, a customer's return and a CT-e. Each file and both consolidated files pass the
// checker; each assessment of the consolidated EFD ICMS/IPI is the two files' together, and the
// consolidated EFD-Contribuições keeps every entry and CT-e that carries a credit, its credit
// bases those documents' own.
TEST_F(MesEfd, TwoEstablishmentsMergeEveryAssessmentAndTheDocumentsOfTheirCredits)
{
    loja(3);
    ASSERT_FALSE(HasFatalFailure());
    BuscaCidade_IBGE = [](const QString&, const QString& uf, const QString&) {
        const QString u = uf.trimmed().toUpper();
        return u == QLatin1String("RJ") ? QStringLiteral("3304557") : u == QLatin1String("GO") ? QStringLiteral("5208707") : QStringLiteral("3550308");
    };
    for (int p : {1, 2, 3}) {
        produto(p, 100);
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = '22021000', UNI_MER = 'UN', NOM_MER = :n WHERE COD_RED = :c"),
            {{"n", QStringLiteral("PRODUTO %1").arg(p)}, {"c", p}});
    }
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (1, 'Venda', '5.102', 'Tributada^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (3, 'Devolucao de venda', '1.202', 'Devolucao^01^')");
    sql("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (4, 'Venda a nao contribuinte', '6.108', 'Tributada^01^')");
    receber->dtmConectBanco(true);
    for (const char* c : {"(5, 'MERCADO PAULISTA LTDA', 'J', '11.444.777/0001-61', '110042490114', 'A', 1058, 'SP', 'SAO PAULO', 'RUA A, 1', 'CENTRO', '01001000')",
                          "(6, 'COMERCIO CARIOCA LTDA', 'J', '45.997.418/0001-53', '86582330', 'A', 1058, 'RJ', 'RIO DE JANEIRO', 'RUA C, 3', 'CENTRO', '20010000')",
                          "(10, 'CLINICA GOIANA LTDA', 'J', '04.252.011/0001-10', 'ISENTO', 'A', 1058, 'GO', 'GOIANIA', 'RUA G, 7', 'CENTRO', '74000000')"})
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CNPJ, IE, ATIVO, COD_PAIS, UF, CIDADE, ENDERECO, BAIRRO, CEP) VALUES ")
            + QLatin1String(c));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, UF_CIDADE, NOM_CIDADE, IE, ENDERECO, BAIRRO) "
        "VALUES (9, 'DISTRIBUIDORA PAULISTA LTDA', 'J', '11.222.333/0001-81', 'SP', 'SAO PAULO', '110042490114', 'RUA B, 2', 'CENTRO')");
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto fiscalSql = [&](const QString& texto, const QVariantMap& valores = {}) {
        vk::db::Query q(nfe->dtbNFE, texto, valores, &nfe->ibtNFE);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    };
    fiscalSql(QStringLiteral("INSERT INTO EFDPC_PART_EXTRA (CNPJ_PART, IE, NOME, ENDERECO, BAIRRO, CIDADE, CEP, UF) VALUES ('33444555000181', "
                             "'110042490114', 'TRANSPORTES PAULISTAS LTDA', 'RUA T, 9', 'CENTRO', 'SAO PAULO', '01001000', 'SP')"));
    sped->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QStringLiteral("UN"), QStringLiteral("NOM_UNI"), QStringLiteral("UNIDADE")});
    sped->dtmSpedCommit().exige();

    struct Nota {
        int numero;
        const char* tipo;
        int natureza, cliente, produto;
        const char *cfop, *cst, *valor, *aliq, *icms, *baseSt, *st, *ipi, *inter, *destino, *fcp;
    };
    // An establishment's month: its notes, a purchase (value, IPI) and a CT-e (value).
    const auto estabelecimento = [&](const std::vector<Nota>& notas, const char* compra, const char* ipiCompra, const char* frete) {
        sql("DELETE FROM ITENS_NOTA");
        sql("DELETE FROM NOTA_FISCAL");
        sql("DELETE FROM ITENSCOMPRA");
        sql("DELETE FROM COMPRAS");
        fiscalSql(QStringLiteral("DELETE FROM DANFENFE"));
        fiscalSql(QStringLiteral("DELETE FROM EFDPC_D100"));
        int venda = 40;
        for (const Nota& n : notas) {
            ++venda;
            const bool difal = QLatin1String(n.inter) != QLatin1String("0");
            const vk::Decimal total = dec(QLatin1String(n.valor)) + dec(QLatin1String(n.st)) + dec(QLatin1String(n.ipi));
            sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, SERIE_NFE, DATA_EMI, DATA_SAI, TIPO_IMP_NOTA, TIPO_NOTA, "
                               "NROTITULO, COD_NAT, IND_FINAL, COD_CLI, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, BASE_ICMS_S, VLR_ICMS_S, "
                               "VLR_IPI, E_NOTA_DIFAL, GRAVA_ESTOQUE, COD_EMP) VALUES (:v, 1, :n, 1, '2026-03-12', '2026-03-12', '1', :t, "
                               "'VENDA A VISTA', :nat, :fin, :c, :p, :tot, :p, :icms, :bcst, :st, :ipi, :difal, 'T', 1)"),
                {{"v", venda}, {"n", n.numero}, {"t", QLatin1String(n.tipo)}, {"nat", n.natureza},
                 {"fin", difal ? QStringLiteral("Consumo") : QStringLiteral("Normal")}, {"c", n.cliente}, {"p", QLatin1String(n.valor)},
                 {"tot", total.toString()}, {"icms", QLatin1String(n.icms)}, {"bcst", QLatin1String(n.baseSt)}, {"st", QLatin1String(n.st)},
                 {"ipi", QLatin1String(n.ipi)}, {"difal", difal ? QStringLiteral("T") : QStringLiteral("F")}});
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, CONTROL, COD_MER, SUB_TOT, QTD_TOTAL, VLR_UNI, CST_ITEM, "
                               "CFOP_ITEM, COD_CFOP_ITEM, BASE_ICMS, P_ICMS, VLR_ICMS, BASE_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI, "
                               "ICMS_INTER, ICMS_UF_DEST, ALIQ_FCP) VALUES (:v, 1, 1, 1, :m, :s, 1, :s, :cst, :cfop, 0, :s, :a, :icms, :bcst, 18, "
                               ":st, :pipi, :ipi, :inter, :dest, :fcp)"),
                {{"v", venda}, {"m", n.produto}, {"s", QLatin1String(n.valor)}, {"cst", QLatin1String(n.cst)}, {"cfop", QLatin1String(n.cfop)},
                 {"a", QLatin1String(n.aliq)}, {"icms", QLatin1String(n.icms)}, {"bcst", QLatin1String(n.baseSt)}, {"st", QLatin1String(n.st)},
                 {"pipi", QLatin1String(n.ipi) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("10")}, {"ipi", QLatin1String(n.ipi)},
                 {"inter", QLatin1String(n.inter)}, {"dest", QLatin1String(n.destino)}, {"fcp", QLatin1String(n.fcp)}});
            estado(n.numero, 55, 5, chave(n.numero));
        }
        const vk::Decimal valorCompra = dec(QLatin1String(compra)), ipi = dec(QLatin1String(ipiCompra));
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, VLR_TOT, VLR_PRO, ENTRADA_PEDIDO, E_NFE, "
                           "CHAVE_NFE, SITUACAO_DOC, TIPO_COMPRA, INTEGRADOR, COD_EMP) VALUES (701, 9, '1', '2026-03-05', '2026-03-06', :t, :p, "
                           "'F', 'T', :k, 0, 'V', 1, 1)"),
            {{"t", (valorCompra + ipi).toString()}, {"p", valorCompra.toString()}, {"k", chave(701, 55, QStringLiteral("11222333000181"))}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, NRO_ITEM, COD_MER, CFOP_ITEM, CST_ITEM, SUB_TOT, QTD_TOTAL, INTEGRADOR, "
                           "BC_ICMS, P_ICMS, VLR_ICMS, BC_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI, TIPO_PC, ALIQ_PIS, ALIQ_COFINS, VLR_PIS, "
                           "VLR_COFINS) VALUES (701, 9, 1, 3, '1.101', '000', :p, 1, 1, :p, 12, :icms, 0, 0, 0, :pipi, :ipi, '50', 1.65, 7.6, "
                           ":pis, :cofins)"),
            {{"p", valorCompra.toString()}, {"icms", (valorCompra * taxa("0.12")).round(2).toString()},
             {"pipi", ipi > vk::Decimal() ? QStringLiteral("5") : QStringLiteral("0")}, {"ipi", ipi.toString()},
             {"pis", (valorCompra * taxa("0.0165")).round(2).toString()}, {"cofins", (valorCompra * taxa("0.076")).round(2).toString()}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        const vk::Decimal valorFrete = dec(QLatin1String(frete));
        fiscalSql(QStringLiteral("insert into efdpc_d100 (cod_doc, nro_doc, tipo_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, chv_cte, "
                                 "dt_doc, dt_a_p, tp_cte, ind_frt, vl_doc, vl_desc, vl_serv, vl_bc_icms, vl_icms, vl_nt_icms, vl_bc_pc, vl_pis, "
                                 "vl_cofins, aliq_pis, aliq_cofins, aliq_icms, ind_nat_frt, cst_pc, cfop, cst_icms, cod_mun_o, cod_mun_d) values "
                                 "(1, 77, 'FRETE', '33444555000181', '1 - Terceiros', '57 - CT-e', '00 - Regular', '1', :chv, '2026-03-04', "
                                 "'2026-03-06', 0, '1 - Destinatario', :v, 0, :v, :v, :icms, 0, :v, :pis, :cofins, 1.65, 7.6, 12, '2 - Compra', "
                                 "'50 - Credito', '1353', '000 = Tributado', 3550308, 3550308)"),
                  {{"chv", chave(77, 57, QStringLiteral("33444555000181"))}, {"v", valorFrete.toString()},
                   {"icms", (valorFrete * taxa("0.12")).round(2).toString()}, {"pis", (valorFrete * taxa("0.0165")).round(2).toString()},
                   {"cofins", (valorFrete * taxa("0.076")).round(2).toString()}});
    };
    const auto arquivos = [&](const char* nome) {
        std::pair<QString, QString> r;
        for (const bool fiscal : {true, false}) {
            QString memo;
            const QByteArray d = gera(fiscal, &memo);
            EXPECT_FALSE(d.isEmpty()) << memo.toStdString();
            EXPECT_EQ(problemas(d, fiscal ? TipoEfd::IcmsIpi : TipoEfd::Contribuicoes), "") << nome << (fiscal ? " EFD ICMS/IPI" : " EFD-Contribuições");
            const QString caminho = folder() + QStringLiteral("/%1_%2.txt").arg(QLatin1String(nome), fiscal ? QStringLiteral("fiscal") : QStringLiteral("pc"));
            QFile f(caminho);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(d);
            (fiscal ? r.first : r.second) = caminho;
        }
        return r;
    };

    // The IPI taxpayer: DIFAL and fund to GO, IPI on a sale, a purchase with IPI, a return, a CT-e.
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    estabelecimento({{801, "S", 4, 10, 2, "6.108", "000", "1000", "12", "120", "0", "0", "0", "12", "17", "2"},
                     {802, "S", 1, 5, 3, "5.102", "000", "300", "18", "54", "0", "0", "30", "0", "0", "0"},
                     {803, "E", 3, 5, 2, "1.202", "000", "100", "18", "18", "0", "0", "0", "0", "0", "0"}},
                    "1000", "50", "150");
    ASSERT_FALSE(HasFatalFailure());
    const auto [fiscal1, pc1] = arquivos("estab1");
    // The other: ST to RJ, a return of ST from RJ, a purchase and a CT-e.
    configGeral->Grava_Valor_Referencia(QStringLiteral("s_p_c_Ind_ativ"), QStringLiteral("1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    estabelecimento({{901, "S", 1, 6, 1, "6.403", "010", "200", "12", "24", "280", "32", "0", "0", "0", "0"},
                     {902, "E", 3, 6, 1, "2.411", "010", "100", "12", "12", "140", "16", "0", "0", "0", "0"}},
                    "500", "0", "80");
    ASSERT_FALSE(HasFatalFailure());
    const auto [fiscal2, pc2] = arquivos("estab2");
    ASSERT_FALSE(HasFatalFailure());

    escritor->Open_File();
    const QByteArray juntoFiscal = le(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fiscal1 + QLatin1Char('\n') + fiscal2, QDate(2026, 4, 5)));
    escritor->Close_File();
    escritor->Open_File();
    const QByteArray juntoPc = le(vk::efd::GeraFile_PC_PVA_Consolida(*escritor, folder(), pc1 + QLatin1Char('\n') + pc2, QDate(2026, 4, 5)));
    escritor->Close_File();
    EXPECT_EQ(problemas(juntoFiscal, TipoEfd::IcmsIpi), "");
    EXPECT_EQ(problemas(juntoPc, TipoEfd::Contribuicoes), "");

    // ---- EFD ICMS/IPI: each assessment's amounts, by its key, the two files' together ----
    // register -> (key -> its amount fields summed); the key is the state of E200/E300, the code of
    // E316, the CFOP and CST of E510.
    const struct {
        const char *reg, *pai;
        QList<int> chave, campos;
    } apuracoes[] = {{"E110", nullptr, {}, {1, 5}},
                     {"E210", "E200", {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                     {"E310", "E300", {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
                     {"E316", "E300", {1}, {2}},
                     {"E510", nullptr, {1, 2}, {3, 4, 5}},
                     {"E520", nullptr, {}, {1, 2, 3, 4, 5, 6, 7}},
                     {"C101", nullptr, {}, {1, 2, 3}}};
    const auto somas = [&](const QList<QByteArray>& arquivos) {
        std::map<QString, std::vector<vk::Decimal>> r;
        for (const QByteArray& d : arquivos) {
            QString pai;
            for (const QStringList& c : registros(d)) {
                for (const auto& a : apuracoes) {
                    if (a.pai && c[0] == QLatin1String(a.pai)) pai = c.value(1);
                    if (c[0] != QLatin1String(a.reg)) continue;
                    QString k = QLatin1String(a.reg) + QLatin1Char('|') + (a.pai ? pai : QString());
                    for (int i : a.chave) k += QLatin1Char('|') + c.value(i);
                    std::vector<vk::Decimal>& v = r[k];
                    v.resize(a.campos.size());
                    for (int i = 0; i < a.campos.size(); ++i) v[i] += numero(c.value(a.campos[i]));
                }
            }
        }
        return r;
    };
    const auto separados = somas({le(fiscal1), le(fiscal2)}), junto = somas({juntoFiscal});
    EXPECT_EQ(junto, separados);
    for (const char* k : {"E310|GO", "E316|GO|000", "E316|GO|006", "E210|RJ", "E520|", "C101|"}) EXPECT_TRUE(junto.count(QLatin1String(k))) << k;
    EXPECT_EQ(registros(juntoFiscal, "0000").value(0).value(14), QStringLiteral("0")) << "IND_ATIV";

    // ---- EFD-Contribuições: the entries and CT-e kept, the credit bases theirs ----
    const auto conta = [&](const QByteArray& d, const char* reg, const std::function<bool(const QStringList&)>& filtro = {}) {
        int n = 0;
        for (const QStringList& c : registros(d, reg))
            if (!filtro || filtro(c)) ++n;
        return n;
    };
    const auto entrada = [](const QStringList& c) { return c.value(1) == QLatin1String("0"); };
    const QByteArray p1 = le(pc1), p2 = le(pc2);
    EXPECT_EQ(conta(juntoPc, "C100", entrada), conta(p1, "C100", entrada) + conta(p2, "C100", entrada));
    EXPECT_GE(conta(juntoPc, "C100", entrada), 4);
    for (const char* r : {"D100", "D101", "D105"}) EXPECT_EQ(conta(juntoPc, r), conta(p1, r) + conta(p2, r)) << r;
    EXPECT_EQ(conta(juntoPc, "D100"), 2);
    for (const char* r : {"C181", "C185"})
        EXPECT_EQ(conta(juntoPc, r, [](const QStringList& c) { return c.value(1).toInt() >= 50; }), 0) << r << " of an entry";
    // The credit bases of M105/M505 by nature and situation: the files' together, and the bases
    // of the entries' items and the CT-e's lines of the consolidated file.
    for (const auto& [m105, c170Cst, c170Base, d10x] : {std::tuple{"M105", 24, 25, "D101"}, std::tuple{"M505", 30, 31, "D105"}}) {
        SCOPED_TRACE(m105);
        const auto bases = [&](const QByteArray& d) {
            vk::Decimal t;
            for (const QStringList& c : registros(d, m105)) t += numero(c.value(6));
            return t;
        };
        EXPECT_EQ(bases(juntoPc), bases(p1) + bases(p2));
        vk::Decimal documentos;
        bool emEntrada = false;
        for (const QStringList& c : registros(juntoPc)) {
            if (c[0] == QLatin1String("C100")) emEntrada = entrada(c);
            if (c[0] == QLatin1String("C170") && emEntrada && c.value(c170Cst).toInt() >= 50 && c.value(c170Cst).toInt() <= 66)
                documentos += numero(c.value(c170Base));
            if (c[0] == QLatin1String(d10x) && c.value(3).toInt() >= 50 && c.value(3).toInt() <= 66) documentos += numero(c.value(5));
        }
        EXPECT_EQ(bases(juntoPc), documentos);
        EXPECT_GT(documentos, vk::Decimal());
    }
    // The credits followed from their periods (1100/1500): an earlier period's, the files'
    // together by period and type; the period's own, what the merged M100/M500 of its type
    // discount and leave (merging discounts them anew).
    const QString periodo = registros(juntoPc, "0000").value(0).value(5).mid(2);
    for (const auto& [r, m100] : {std::pair{"1100", "M100"}, std::pair{"1500", "M500"}}) {
        const auto controle = [&](const QList<QByteArray>& arquivos, bool doPeriodo) {
            std::map<QString, vk::Decimal> m;
            for (const QByteArray& d : arquivos)
                for (const QStringList& c : registros(d, r))
                    if ((c.value(1) == periodo) == doPeriodo)
                        for (int i = 5; i <= 17; ++i) m[c.value(1) + QLatin1Char('|') + c.value(4) + QLatin1Char('|') + QString::number(i)] += numero(c.value(i));
            return m;
        };
        EXPECT_EQ(controle({juntoPc}, false), controle({p1, p2}, false)) << r;
        std::map<QString, vk::Decimal> doPeriodo, doBlocoM;
        for (const auto& [k, v] : controle({juntoPc}, true))
            if (k.endsWith(QLatin1String("|12")) || k.endsWith(QLatin1String("|17"))) doPeriodo[k] = v;
        for (const QStringList& c : registros(juntoPc, m100))
            if (numero(c.value(14)) > vk::Decimal()) {
                doBlocoM[periodo + QLatin1Char('|') + c.value(1) + QStringLiteral("|12")] += numero(c.value(13));
                doBlocoM[periodo + QLatin1Char('|') + c.value(1) + QStringLiteral("|17")] += numero(c.value(14));
            }
        EXPECT_EQ(doPeriodo, doBlocoM) << r;
        EXPECT_FALSE(doPeriodo.empty()) << r;
    }
}

} // namespace
