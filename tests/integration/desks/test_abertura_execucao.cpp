// The desk opening over real desk folders: the base folder's tables emptied and rebuilt, each
// desk's settings tables and files, a price-check terminal, an unreachable desk and copies that
// fail. Tables made by python3-dbf, read back by python3-dbfread.
#include "PastasCaixa.h"

#include "integration/desks/frmMerAbreCaixa.h"
#include "integration/desks/rules/AberturaCaixas.h"

#include "data/ConfigGeral.h"
#include "platform/dbf/DbfTable.h"
#include "data/dtmAplicativo.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace vk::caixas;

// Texts shown as text when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QStringList linhasDe(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<ausente>")};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

class AberturaCaixas : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        raiz = folder() + QStringLiteral("/caixas/");
        base = raiz + QStringLiteral("base/");
        vk::test::criaBase(base);
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('01', 18)"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('02', 0)"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('03', 25)"));
        sql(QStringLiteral("INSERT INTO MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM) VALUES (1, 1, 'T1', 18)"));
        // Desk 1 has no cash key form (type "1").
        forma(1, 1, "02", "Cheque", "2", "T", 0);
        forma(2, 1, "03", "Prazo", "3", "F", 30);
        forma(3, 1, "05", "Ticket", "0", "F", 0);
        forma(4, 1, "04", "Outros", "0", "T", 15);
        forma(5, 2, "09", "Alheia", "0", "F", 0); // another desk's
        produto(1, 10);
        sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T', COD_BAR = '7891', APE_CUP = 'Arroz', UNI_MER = 'UN', "
                           "ICM_PROG = '01', VLR_VEN = 12.355"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ajuste(QStringLiteral("edtSenhaMer_FC"), config->Trata_senha(QStringLiteral("1234"), QStringLiteral("E")));
    }
    void forma(int control, int caixa, const char* cod, const char* nome, const char* tipo, const char* chq, int prazo)
    {
        sql(QStringLiteral("INSERT INTO MER_FORMAS (CONTROL, NRO_CAI, COD_FOR, NOM_FOR, TIPO, LOAD_CHQ, PRAZO) "
                           "VALUES (:c, :n, :f, :m, :t, :q, :p)"),
            {{QStringLiteral("c"), control}, {QStringLiteral("n"), caixa}, {QStringLiteral("f"), QString::fromLatin1(cod)},
             {QStringLiteral("m"), QString::fromLatin1(nome)}, {QStringLiteral("t"), QString::fromLatin1(tipo)},
             {QStringLiteral("q"), QString::fromLatin1(chq)}, {QStringLiteral("p"), prazo}});
    }
    // A desk with its own desk and server folders sharing the base folder; reachable when its
    // folder has FluxoCx.txt.
    void caixa(int nro, const QString& nome, const QString& estado, const QString& selectt, bool alcancavel,
               const QString& alias = QStringLiteral("MERCADO"))
    {
        const QString pasta = raiz + QStringLiteral("cx%1/").arg(nro), servidor = raiz + QStringLiteral("srv%1").arg(nro);
        QDir().mkpath(pasta);
        QDir().mkpath(servidor);
        if (alcancavel) vk::test::escreveArquivo(pasta + QStringLiteral("FLUXOCX.TXT"), "LIBERADO\r\n");
        sql(QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, NRO_CUPOM, COD_VEN, SELECTT, PODEENVIAR, DRIVE, "
                           "NRO_SERIE, DRIVESERVER, DRIVEBASE, DRIVETXT, PORTA, ALIAS_BASE, ALIAS_SERVER) VALUES "
                           "(:n, :o, :n, 41, 2, :s, :e, :d, 'SER' || :n, :v, :b, 'C:\\TXT', 'COM1', '0100 - Bematech', :a)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("o"), nome}, {QStringLiteral("s"), selectt}, {QStringLiteral("e"), estado},
             {QStringLiteral("d"), pasta}, {QStringLiteral("v"), servidor}, {QStringLiteral("b"), raiz + QStringLiteral("base")},
             {QStringLiteral("a"), alias}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    Caixa doRegistro(int nro)
    {
        for (const Caixa& c : CaixasDoRegistro(*aplicativo))
            if (c.nro == nro) return c;
        ADD_FAILURE() << "no desk " << nro;
        return {};
    }
    QString estado(int nro) { return valor(QStringLiteral("SELECT PODEENVIAR FROM MER_CAIXAS WHERE NRO_CAI = :n"), {{QStringLiteral("n"), nro}}).toString(); }
    QString pastaDo(int nro) { return raiz + QStringLiteral("cx%1/").arg(nro); }

    QString raiz, base;
};

TEST_F(AberturaCaixas, ListsClosedDesksOfTheFirstKindAndOpensAFullDesk)
{
    caixa(2, QStringLiteral("Consulta"), QStringLiteral("T"), QStringLiteral("T"), true);
    caixa(1, QStringLiteral("Caixa um"), QStringLiteral("T"), QStringLiteral("F"), true);
    caixa(3, QStringLiteral("Aberto"), QStringLiteral("F"), QStringLiteral("F"), true);
    caixa(4, QStringLiteral("Novo"), QStringLiteral("T"), QStringLiteral("F"), true, kCaixaModeloNovo);
    QStringList lista;
    for (const Caixa& c : CaixasParaAbrir(*aplicativo)) lista << c.linhaDaLista();
    EXPECT_EQ(lista, (QStringList{QStringLiteral(" 01 - Caixa um"), QStringLiteral(" 02 - Consulta")}));

    // Left-over rows in the base tables are emptied before the base is rebuilt.
    ASSERT_TRUE(PreparaBase(contexto(), base, OpcoesBase{}, Andamento{}).isEmpty());
    EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf")), QStringLiteral("7891|Arroz|UN|01|12.36|1|"));
    const AberturaDoCaixa r = AbreCaixa(contexto(), doRegistro(1), Andamento{});
    EXPECT_EQ(r.estado, AberturaDoCaixa::Aberto) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(estado(1), QStringLiteral("F"));

    const QString cx = pastaDo(1);
    const QString senha = vk::test::dbfread(cx + QStringLiteral("Config.dbf")).section(QLatin1Char('|'), 9, 9);
    EXPECT_FALSE(senha.isEmpty());
    EXPECT_FALSE(senha.contains(QStringLiteral("1234"))); // the password never goes in the clear
    EXPECT_EQ(config->Trata_senha(senha, QStringLiteral("D")), QStringLiteral("1234"));
    EXPECT_EQ(vk::test::dbfread(cx + QStringLiteral("Config.dbf")),
              QStringLiteral("1|Caixa um|41|True|SER1|COM1||02|03|%1|||0100 - Bematech|C:\\TXT|True|%1|||").arg(senha));
    EXPECT_EQ(QFile(cx + QStringLiteral("Config.dbf")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // Rate 18 the desk knows as T1; rate 0 and missing rates keep the code; 25 the desk lacks.
    QStringList trib;
    for (int i = 1; i <= 15; ++i) {
        const QString c = QString::number(i).rightJustified(2, QLatin1Char('0'));
        trib << c + QLatin1Char('|') + (i == 1 ? QStringLiteral("T1") : i == 3 ? QString() : c);
    }
    EXPECT_EQ(vk::test::dbfread(cx + QStringLiteral("Tributacao.dbf")), trib.join(QLatin1Char('\n')));
    EXPECT_EQ(vk::test::dbfread(cx + QStringLiteral("Formas.dbf")), QStringLiteral("05|Ticket|False|0\n04|Outros|True|15"));
    // The products go in the table; the text files go emptied; a fresh sales table from its template.
    EXPECT_EQ(vk::test::dbfread(cx + QStringLiteral("Mercadorias.dbf")), QStringLiteral("7891|Arroz|UN|01|12.36|1|"));
    EXPECT_EQ(linhasDe(cx + QStringLiteral("Mercadorias.txt")), QStringList{QStringLiteral("VKQ111")});
    EXPECT_EQ(linhasDe(cx + QStringLiteral("Clientes.txt")), QStringList{QStringLiteral("VKQ111")});
    EXPECT_EQ(vk::test::dbfread(cx + QStringLiteral("Vendas.dbf")), QString());
    for (const char* n : {"Cabecalho.txt", "ConfigFrente.ini", "SenhaCli.txt", "ImpostoMer.txt", "ItensVenda.dbf", "Clientes.dbf"})
        EXPECT_FALSE(vk::dbf::findNoCase(cx, QLatin1String(n)).isEmpty()) << n;
}

TEST_F(AberturaCaixas, TerminalUnreachableDeskAndFailedCopiesKeepTheirState)
{
    caixa(1, QStringLiteral("Caixa um"), QStringLiteral("T"), QStringLiteral("F"), true);
    caixa(2, QStringLiteral("Consulta"), QStringLiteral("T"), QStringLiteral("T"), true);
    caixa(3, QStringLiteral("Longe"), QStringLiteral("T"), QStringLiteral("F"), false);
    ASSERT_TRUE(PreparaBase(contexto(), base, OpcoesBase{}, Andamento{}).isEmpty());

    // A terminal: products and its three settings only, and it stays closed for the next opening.
    AberturaDoCaixa r = AbreCaixa(contexto(), doRegistro(2), Andamento{});
    EXPECT_EQ(r.estado, AberturaDoCaixa::Aberto) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(estado(2), QStringLiteral("T"));
    EXPECT_EQ(vk::test::dbfread(pastaDo(2) + QStringLiteral("Config.dbf")),
              QStringLiteral("2||None|None|SER2|||||||||C:\\TXT|None||||"));
    EXPECT_TRUE(vk::dbf::findNoCase(pastaDo(2), QStringLiteral("Mercadorias.dbf")).size() > 0);
    for (const char* n : {"Vendas.dbf", "Clientes.dbf", "Formas.dbf", "Tributacao.dbf", "SenhaCli.txt"})
        EXPECT_TRUE(vk::dbf::findNoCase(pastaDo(2), QLatin1String(n)).isEmpty()) << n;

    r = AbreCaixa(contexto(), doRegistro(3), Andamento{});
    EXPECT_EQ(r.estado, AberturaDoCaixa::Inalcancavel);
    EXPECT_EQ(r.mensagens, QStringList{kMsgCaixaInalcancavel});
    EXPECT_EQ(estado(3), QStringLiteral("T"));

    // A sales table the desk cannot receive: named, and the desk stays closed.
    QDir().mkpath(pastaDo(1) + QStringLiteral("Vendas.dbf"));
    r = AbreCaixa(contexto(), doRegistro(1), Andamento{});
    EXPECT_EQ(r.estado, AberturaDoCaixa::Falhou);
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Arquivo ") + base + QStringLiteral("Vendas2.dbf não localizado... ")});
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    QDir(pastaDo(1) + QStringLiteral("Vendas.dbf")).removeRecursively();
    // A missing template of the settings is named the same way.
    QFile::remove(base + QStringLiteral("Config2.dbf"));
    r = AbreCaixa(contexto(), doRegistro(1), Andamento{});
    EXPECT_EQ(r.estado, AberturaDoCaixa::Falhou);
    ASSERT_FALSE(r.mensagens.isEmpty());
    EXPECT_EQ(r.mensagens[0], QStringLiteral("Arquivo ") + base + QStringLiteral("Config2.dbf não localizado... "));
    EXPECT_EQ(estado(1), QStringLiteral("T"));
}

TEST_F(AberturaCaixas, TheWindowBuildsTheBaseOncePerWindowAndNamesTheUnreachableDesk)
{
    caixa(1, QStringLiteral("Caixa um"), QStringLiteral("T"), QStringLiteral("F"), true);
    caixa(3, QStringLiteral("Longe"), QStringLiteral("T"), QStringLiteral("F"), false);
    vk::test::ScriptedDialogs dialogos;
    {
        TfrmMerAbreCaixa w(contexto());
        w.show();
        ASSERT_EQ(w.lstCaixas->count(), 2);
        dialogos.expect(kMsgCaixaInalcancavel).click(QStringLiteral("Fechar"));
        w.btnAtualizaClick();
        EXPECT_EQ(w.lstCaixas->item(0)->text(), QStringLiteral(" 01 - Caixa um   ( Caixa Aberto )"));
        EXPECT_EQ(w.lstCaixas->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(w.lstCaixas->item(1)->checkState(), Qt::Checked); // still to open
        EXPECT_EQ(estado(1), QStringLiteral("F"));

        // A product added now: the second run in this window reuses the base files.
        produto(2, 1);
        sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T', VLR_VEN = 5 WHERE COD_RED = 2"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        vk::test::escreveArquivo(pastaDo(3) + QStringLiteral("FluxoCx.txt"), "LIBERADO\r\n");
        w.btnAtualizaClick();
        EXPECT_EQ(estado(3), QStringLiteral("F"));
        EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf")).count(QLatin1Char('\n')), 0);
    }
    // A new window builds them again.
    sql(QStringLiteral("UPDATE MER_CAIXAS SET PODEENVIAR = 'T' WHERE NRO_CAI = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmMerAbreCaixa w(contexto());
    w.show();
    w.btnAtualizaClick();
    EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf")).count(QLatin1Char('\n')), 1);
}

} // namespace

namespace {

// The back office's own counter is a desk without folders; listed first and left ticked, it is
// named unreachable while the shared base is built in the next desk's base folder, which opens.
TEST_F(AberturaCaixas, ADeskWithoutFoldersListedFirstLeavesTheBaseToTheNextDesk)
{
    sql(QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, SELECTT, PODEENVIAR) VALUES (1, 'DONO', 1, 'F', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    caixa(2, QStringLiteral("Caixa dois"), QStringLiteral("T"), QStringLiteral("F"), true);
    vk::test::ScriptedDialogs dialogos;
    TfrmMerAbreCaixa w(contexto());
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 2);
    EXPECT_EQ(w.lstCaixas->item(0)->text(), QStringLiteral(" 01 - DONO"));
    dialogos.expect(kMsgCaixaInalcancavel).click(QStringLiteral("Fechar"));
    w.btnAtualizaClick();
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(estado(2), QStringLiteral("F"));
    EXPECT_EQ(w.lstCaixas->item(1)->text(), QStringLiteral(" 02 - Caixa dois   ( Caixa Aberto )"));
    EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf")), QStringLiteral("7891|Arroz|UN|01|12.36|1|"));
    for (const char* n : {"Cabecalho.txt", "ConfigFrente.ini", "SenhaCli.txt", "ImpostoMer.txt"})
        EXPECT_FALSE(vk::dbf::findNoCase(pastaDo(2), QLatin1String(n)).isEmpty()) << n;
}

} // namespace

namespace {

// One customer and one product that do not fit the desk's tables: each table stays whole as the
// last opening left it, the message names the row and the field, and no desk opens. Once the
// rows are mended, the next run builds every table whole and opens the desk.
TEST_F(AberturaCaixas, ARowThatDoesNotFitLeavesItsTableWholeAndNoDeskOpens)
{
    caixa(1, QStringLiteral("Caixa um"), QStringLiteral("T"), QStringLiteral("F"), true);
    for (const auto& [codigo, nome] : {std::pair{1, "Ana"}, std::pair{1234567, "Bruno Largo"}, std::pair{3, "Carla"}})
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF) VALUES (:c, :n, 'A', 'F', '1')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QString::fromLatin1(nome)}});
    produto(2, 1);
    produto(3, 1);
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T', APE_CUP = 'Item ' || COD_RED, VLR_VEN = 5 WHERE COD_RED > 1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 100000000000 WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // What the last opening left in the base folder.
    vk::test::adicionaLinhas(base + QStringLiteral("Clientes.dbf"), R"([{"Cod_Cli": 9, "Nom_Cli": "Ontem"}])");
    vk::test::adicionaLinhas(base + QStringLiteral("Mercadorias.dbf"), R"([{"Cod_Mer": 9, "Ape_Mer": "Ontem"}])");
    const QString clientesOntem = vk::test::dbfread(base + QStringLiteral("Clientes.dbf"));
    const QString mercadoriasOntem = vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf"));

    vk::test::ScriptedDialogs dialogos;
    TfrmMerAbreCaixa w(contexto());
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 1);
    dialogos.expect(kMsgBaseIncompleta).click(QStringLiteral("Fechar"));
    w.btnAtualizaClick();
    ASSERT_EQ(dialogos.shown().size(), 1);
    const QString texto = dialogos.shown().first();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cliente 1234567 (Bruno Largo)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("campo COD_CLI"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Produto 2 (Item 2)"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("campo VLR_VEN"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Cliente 3"))) << "rows that fit are not named";
    EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Clientes.dbf")), clientesOntem);
    EXPECT_EQ(vk::test::dbfread(base + QStringLiteral("Mercadorias.dbf")), mercadoriasOntem);
    EXPECT_EQ(estado(1), QStringLiteral("T"));
    EXPECT_EQ(w.lstCaixas->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(vk::dbf::findNoCase(pastaDo(1), QStringLiteral("Clientes.dbf")).isEmpty()) << "nothing reached the desk";
    EXPECT_TRUE(QDir(base).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden).isEmpty()) << "no copy left aside";

    // Mended: the next run in the same window builds every table whole and opens the desk.
    rec(QStringLiteral("UPDATE CLIENTES SET CODIGO = 2 WHERE CODIGO = 1234567"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 7 WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    w.btnAtualizaClick();
    EXPECT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(estado(1), QStringLiteral("F"));
    const QStringList clientes = vk::test::dbfread(pastaDo(1) + QStringLiteral("Clientes.dbf")).split(QLatin1Char('\n'));
    ASSERT_EQ(clientes.size(), 3);
    EXPECT_TRUE(clientes[1].startsWith(QStringLiteral("2|Bruno Largo|"))) << clientes[1].toStdString();
    EXPECT_EQ(vk::test::dbfread(pastaDo(1) + QStringLiteral("Mercadorias.dbf")).count(QLatin1Char('\n')), 2);
}

} // namespace
