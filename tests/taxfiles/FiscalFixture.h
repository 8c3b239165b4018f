/*
 * Stages fiscal rows, runs the EFD ICMS/IPI writers over them and reads the result back for the
 * tests. A test fills the writer's registros through nota, item or linhaDe and may first run
 * writers whose lines are kept in EFDCONSOLIDA. geraArquivo then builds the file in block order,
 * calls the writers it is given, inserts the kept lines and returns the bytes for registros and
 * problemas to examine. The block totals rest on the writer's per-block counters, which the
 * fixture and the writers share, so lines to be kept must be stored before geraArquivo runs.
 */
#pragma once
// The EFD ICMS/IPI writers on real databases: a run opened on the frame, the staged sets filled
// by the test, and the file laid out as the ICMS/IPI driver lays it out around the writers
// (block 0 with the kept 0460/0500 lines, block C with the kept lines, blocks D to 1, block 9).
#include "FrameFixture.h"

#include <tests/support/EstruturaSped.h>

#include <taxfiles/writers/rules/BlocoHKFiscalEfd.h>

#include <platform/db/Query.h>
#include <data/dtmNFE.h>

#include <functional>

namespace vk::test {

// A row of a staged set: the given fields over the defaults.
inline void linhaDe(vk::db::MemTable& t, const QVariantMap& padrao, const QVariantMap& campos)
{
    t.Append();
    QVariantMap v = padrao;
    // A given field replaces a default only when its name is spelled alike, as map keys are
    // case-sensitive; any other name is added beside the defaults.
    for (auto it = campos.begin(); it != campos.end(); ++it) v[it.key()] = it.value();
    for (auto it = v.begin(); it != v.end(); ++it) t.FieldByName(it.key()).setValue(it.value());
    t.Post();
}
// A staged NF-e (an own exit to participant C1, model 55, January 2024) and its items (code
// 1001, CST 000, 5102), the given fields over those.
inline void notaEm(RegistrosSped& r, const QVariantMap& campos)
{
    linhaDe(r.tblB_C100,
            {{"ind_oper", "1"}, {"ind_emit", "0"}, {"cod_part", "C1"}, {"cod_mod", "55"}, {"cod_sit", "00"}, {"ser", "1"},
             {"num_doc_not", 1}, {"chv_nfe", "43240111222333000181550010000000011000000019"}, {"dt_doc", QDate(2024, 1, 10)},
             {"dt_e_s", QDate(2024, 1, 10)}, {"ind_Pgto", "0"}, {"ind_frt", "9"}, {"control", 1}},
            campos);
}
// Number, series and control repeat the defaults of notaEm, which ties the item to the default
// note. An item of a second note has to override the same values as its note, for instance
// num_doc_not 2 and control 2.
inline void itemEm(RegistrosSped& r, const QVariantMap& campos)
{
    linhaDe(r.tblB_C170,
            {{"num_doc_not", 1}, {"ser", "1"}, {"control", 1}, {"cod_item", "1001"}, {"qtd", 1}, {"unid", "UN"}, {"ind_mov", "0"},
             {"cst_icms", "000"}, {"cfop", "5102"}, {"cst_pis", 1}, {"cst_cofins", 1}},
            campos);
}

class FiscalFixture : public FrameFixture {
protected:
    void SetUp() override
    {
        // The base creates escritor, so it has to run before the lines below use it.
        FrameFixture::SetUp();
        escritor->Open_File();
        estado = vk::efd::EstadoFiscal();
        escritor->estado.creditoIcmsSt = true;
        periodo(QDate(2024, 1, 1));
        escritor->parametros.UfEmpresa = QStringLiteral("RS");
        escritor->parametros.Perfil = QStringLiteral("A");
        escritor->parametros.IcmsRateioDespesas = false;
    }
    void TearDown() override
    {
        // The writer is closed while it still exists, because the base TearDown destroys it.
        escritor->Close_File();
        FrameFixture::TearDown();
    }
    // Expects the first day of a month: 1 January 2024 plus a month less a day gives 31 January,
    // while a start on 15 January would end on 14 February.
    void periodo(const QDate& inicio)
    {
        escritor->parametros.DataInicial = inicio;
        escritor->parametros.DataFinal = inicio.addMonths(1).addDays(-1);
    }
    // Store mode: the driver has written C001 when the block C writer runs.
    void blocoCGuardado()
    {
        escritor->contador(QStringLiteral("C")) = 1;
        vk::efd::LineC100_C170_C110Fc(*escritor, estado, false);
    }
    QString arquivo() const { return folder() + QStringLiteral("/Efd_Fiscal_Pva_teste.txt"); }

    static void linhaDe(vk::db::MemTable& t, const QVariantMap& padrao, const QVariantMap& campos)
    {
        // The qualified name is required: a plain linhaDe here would find this member and call
        // itself without end.
        vk::test::linhaDe(t, padrao, campos);
    }
    void nota(const QVariantMap& campos) { notaEm(escritor->registros, campos); }
    void item(const QVariantMap& campos) { itemEm(escritor->registros, campos); }

    // The kept lines of a key (LIKE pattern), in key order or, for the ST lines, line-number order.
    QStringList guardadas(const QString& padrao, const QString& ordem = QStringLiteral("CHAVE"))
    {
        // The order is joined into the SQL text and must be a column name; the pattern is bound as
        // a parameter.
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("select LINE from EFDCONSOLIDA where CHAVE like :p order by ") + ordem,
                        {{QStringLiteral("p"), padrao}}, &nfe->ibtNFE);
        QStringList r;
        for (q.Open(); !q.Eof(); q.Next()) r << q.FieldByName(QStringLiteral("LINE")).AsString();
        return r;
    }
    QStringList chaves(const QString& padrao)
    {
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("select CHAVE from EFDCONSOLIDA where CHAVE like :p order by CHAVE"),
                        {{QStringLiteral("p"), padrao}}, &nfe->ibtNFE);
        QStringList r;
        for (q.Open(); !q.Eof(); q.Next()) r << q.FieldByName(QStringLiteral("CHAVE")).AsString();
        return r;
    }

    // The writers that run inside the file, block by block (empty: the block's two lines).
    struct Blocos {
        std::function<void()> c, e, k, um;
        // Has to be true when c writes lines straight to the file, because C001 otherwise
        // announces data only if kept Z lines exist. Blocks E and K need no such flag: the
        // presence of their function decides.
        bool temC = false;
    };
    void abre(const QString& b, bool comDados)
    {
        // Overwrites any earlier count of the block with 1, the opening line itself.
        escritor->contador(b) = 1;
        escritor->EscreveLinha(escritor->ContaBloco(b + QStringLiteral("001")) + (comDados ? QStringLiteral("|0|") : QStringLiteral("|1|")));
    }
    void FechaBloco(const QString& b)
    {
        // Incremented before it is printed, since the 990 total includes the closing line.
        const int n = ++escritor->contador(b);
        escritor->EscreveLinha(escritor->ContaBloco(b + QStringLiteral("990")) + QLatin1Char('|') + QString::number(n) + QLatin1Char('|'));
    }
    QByteArray geraArquivo(const Blocos& b)
    {
        escritor->CriaArquivo(arquivo());
        const QString versao = vk::efd::versaoDaExecucao(*escritor);
        const QString ini = escritor->parametros.DataInicial.toString(QStringLiteral("ddMMyyyy"));
        const QString fim = escritor->parametros.DataFinal.toString(QStringLiteral("ddMMyyyy"));
        int& c0 = escritor->contador(QStringLiteral("0"));
        const int guardados0 = c0; // the 0460 and 0500 lines the writers kept
        // Restarted so that linha counts the five fixed lines; the kept count is added back once
        // those lines are written. With two kept lines, 0990 carries 5 + 2 + 1 = 8.
        c0 = 0;
        const QString indAtiv = escritor->parametros.Ind_ativ.startsWith(QLatin1Char('0')) ? QStringLiteral("0") : QStringLiteral("1");
        linha(QStringLiteral("0000"), {versao, "0", ini, fim, "LOJA EXEMPLO LTDA", "11222333000181", "", "RS", "1234567890", "4314902", "", "", "A", indAtiv},
              QStringLiteral("0"));
        linha(QStringLiteral("0001"), {"0"}, QStringLiteral("0"));
        linha(QStringLiteral("0005"), {"LOJA EXEMPLO", "90000000", "RUA DO COMERCIO", "50", "", "CENTRO", "5133334444", "", ""}, QStringLiteral("0"));
        linha(QStringLiteral("0100"), {"MARIA CONTADORA", "12345678909", "1RS123456", "", "90000000", "RUA DAS FLORES", "100", "", "CENTRO",
                                       "5133335555", "", "maria@exemplo.com.br", "4314902"},
              QStringLiteral("0"));
        linha(QStringLiteral("0190"), {"UN", "UNIDADE"}, QStringLiteral("0"));
        for (const QString& l : guardadas(QStringLiteral("0460")) + guardadas(QStringLiteral("0500"))) escritor->EscreveLinha(l);
        c0 += guardados0;
        FechaBloco(QStringLiteral("0"));
        blocoVazio(QStringLiteral("B"));
        // Read before the block opens, because C001 must already say whether data follows.
        const QStringList z = guardadas(QStringLiteral("Z%"));
        abre(QStringLiteral("C"), b.temC || !z.isEmpty());
        if (b.c) b.c();
        for (const QString& l : z) escritor->EscreveLinha(l);
        // abre has reset the count of a store run, so the kept lines are counted here. Three of
        // them alone give C990 a total of 1 + 3 + 1 = 5.
        escritor->contador(QStringLiteral("C")) += int(z.size());
        FechaBloco(QStringLiteral("C"));
        blocoVazio(QStringLiteral("D"));
        abre(QStringLiteral("E"), bool(b.e));
        if (b.e) b.e();
        FechaBloco(QStringLiteral("E"));
        blocoVazio(QStringLiteral("G"));
        // This order puts each H010 group right after the H005 it belongs to, which plain key
        // order would not do.
        const QStringList chavesH = {"H005_1", "H010_1", "H005_2", "H010_2"};
        int& ch = escritor->contador(QStringLiteral("H"));
        // Saved before abre sets the counter to 1 and added back below. It must count file lines,
        // not stored rows, since one row may hold several lines separated by "^".
        const int guardadosH = ch;
        QStringList h;
        for (const QString& k : chavesH)
            for (const QString& l : guardadas(k, QStringLiteral("CHAVE")))
                for (const QString& parte : l.split(QLatin1Char('^')))
                    if (!parte.isEmpty()) h << parte;
        abre(QStringLiteral("H"), !h.isEmpty());
        for (const QString& l : h) escritor->EscreveLinha(l);
        ch += guardadosH;
        FechaBloco(QStringLiteral("H"));
        abre(QStringLiteral("K"), bool(b.k));
        if (b.k) b.k();
        FechaBloco(QStringLiteral("K"));
        abre(QStringLiteral("1"), true);
        // The number of indicators in 1010 grows with the layout version. Versions are compared as
        // text, which orders them correctly because they are zero-padded to three digits.
        QStringList ind(versao >= QLatin1String("014") ? 13 : versao >= QLatin1String("013") ? 12 : 9, QStringLiteral("N"));
        linha(QStringLiteral("1010"), ind, QStringLiteral("1"));
        if (b.um) b.um();
        FechaBloco(QStringLiteral("1"));
        // Block 9 comes after every other block has its final count, and the file is closed before
        // it is read back.
        escritor->Line9999Fc();
        escritor->FechaArquivo();
        return le(arquivo());
    }
    static std::string problemas(const QByteArray& dados)
    {
        // Empty when the checker reports nothing, so tests compare it with "" and a failure prints
        // the messages.
        return vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString();
    }
    static QStringList registros(const QByteArray& dados, const QString& reg)
    {
        QStringList r;
        // The closing bar makes the match exact: asking for "C10" does not return C100 lines.
        for (const QString& l : linhasDe(dados))
            if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l;
        return r;
    }

    // Passed by the tests to the writers they call, so one writer can leave values for the next.
    // It is a separate object from escritor->estado, on which SetUp turns on creditoIcmsSt.
    vk::efd::EstadoFiscal estado;
};

} // namespace vk::test
