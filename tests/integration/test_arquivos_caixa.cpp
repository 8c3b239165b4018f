// The exchange files of the desk programs of the first kind: the lines, the desk price, the
// balance pair, and the base files a run writes (tables made by python3-dbf, read back by
// python3-dbfread, field by field).
#include "integration/desks/rules/ArquivosBase.h"

#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "data/dtmReceber.h"
#include "tests/support/BusinessFixture.h"
#include "tests/support/LeitorDbf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace vk::caixas;
using vk::Decimal;

namespace {

Decimal d(const char* t) { return Decimal::parse(QString::fromLatin1(t)); }

QStringList linhasDe(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<ausente>")};
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.endsWith("\r\n")) << arquivo.toStdString();
    QStringDecoder cp("windows-1252");
    QStringList l = QString(cp.decode(b)).split(QStringLiteral("\r\n"));
    l.removeLast();
    return l;
}

TEST(LinhasCaixa, ProductLineHasFixedWidthsAndThePriceInCentsHalfToEven)
{
    ProdutoCaixa p;
    p.codBar = QStringLiteral("7891234567890123456789012345678999"); // 34, cut to 30
    p.apeCup = QStringLiteral("Café moído");
    p.uniMer = QStringLiteral("UND");
    p.icmProg = QStringLiteral("01");
    p.codRed = 123;
    p.foto = QStringLiteral("f.jpg");
    struct Caso { const char* preco; const char* centavos; };
    for (const Caso c : {Caso{"12.345", "1234"}, Caso{"12.355", "1236"}, Caso{"0.005", "0"}, Caso{"1000000", "100000000"}}) {
        p.vlrVen = d(c.preco);
        const QString l = LinhaMercadoria(p, QDate(2026, 12, 15));
        const QStringList campos = l.split(QLatin1Char('#'));
        ASSERT_EQ(campos.size(), 8) << l.toStdString();
        const int larguras[] = {30, 30, 2, 2, 20, 10, 15};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(campos[i].size(), larguras[i]) << i;
        EXPECT_EQ(campos[0], QStringLiteral("789123456789012345678901234567"));
        EXPECT_EQ(campos[2], QStringLiteral("UN"));
        EXPECT_EQ(campos[4].trimmed(), QString::fromLatin1(c.centavos)) << c.preco;
        EXPECT_EQ(campos[5], QStringLiteral("123       "));
        EXPECT_TRUE(campos[7].isEmpty());
    }
}

TEST(LinhasCaixa, DeskPriceFollowsThePromotionPeriodBothDaysIncluded)
{
    const QDate hoje(2026, 12, 15);
    struct Caso { const char* ctrl; QDate ini, fim; const char* esperado; };
    const Caso casos[] = {
        {"T", hoje.addDays(-10), hoje.addDays(-1), "10.00"}, // ended yesterday
        {"F", hoje.addDays(-10), hoje.addDays(-1), "8.00"},  // no period control: whatever the dates
        {"", QDate(), QDate(), "8.00"},
        {"T", hoje, hoje, "8.00"},                            // both days included
        {"T", hoje.addDays(1), hoje.addDays(5), "10.00"},    // not started
        {"T", QDate(), QDate(), "10.00"},                    // period control without dates
    };
    for (const Caso& c : casos) {
        ProdutoCaixa p;
        p.vlrVen = d("10.00");
        p.vlrPromo = d("8.00");
        p.ctrlPerPromo = QString::fromLatin1(c.ctrl);
        p.iniPromo = c.ini;
        p.fimPromo = c.fim;
        EXPECT_EQ(PrecoDoCaixa(p, hoje), d(c.esperado)) << c.ctrl << " " << c.ini.toString().toStdString();
    }
    ProdutoCaixa zero;
    zero.vlrPromo = d("5");
    EXPECT_FALSE(ProdutoVaiAoCaixa(zero, false)); // the test uses VLR_VEN, not the desk price
    EXPECT_TRUE(ProdutoVaiAoCaixa(zero, true));
}

TEST(LinhasCaixa, CustomerCodesAreCutToFiveAndRightAlignedInSeven)
{
    ClienteCaixa c;
    c.codigo = 123456;
    c.nome = QStringLiteral("João da Silva");
    c.tipoCli = QStringLiteral("J");
    c.cnpj = QStringLiteral("12.345.678/0001-95");
    c.cpf = QStringLiteral("111.111.111-11");
    c.limite = d("1500.5");
    c.total = QStringLiteral("12.345");
    c.vencido = QStringLiteral("2.5");
    c.credito = QStringLiteral("S");
    c.empresa = QStringLiteral("Empresa Muito Longa");
    c.rendaC = d("5.00");
    c.nroCartao = QStringLiteral("999");
    const QStringList campos = LinhaCliente(c).split(QLatin1Char('#'));
    ASSERT_EQ(campos.size(), 9);
    EXPECT_EQ(campos[0], QStringLiteral("12345"));
    EXPECT_EQ(campos[2].trimmed(), c.cnpj);
    EXPECT_EQ(campos[5].trimmed(), QStringLiteral("150050"));
    EXPECT_EQ(campos[6].trimmed(), QStringLiteral("1234"));
    EXPECT_EQ(campos[7], QStringLiteral("S"));
    EXPECT_EQ(LinhaSenhaCli(c, false), QStringLiteral(" 123456#Empresa Mu#2.5#5#"));
    EXPECT_EQ(LinhaSenhaCli(c, true), QStringLiteral(" 123456#Empresa Mu#2.5#5#999#"));
    c.codigo = 123456789;
    EXPECT_EQ(LinhaSenhaCli(c, false).left(8), QStringLiteral("3456789#"));
}

TEST(LinhasCaixa, ConfigFrenteHasItsTenLines)
{
    EmpresaCaixa e{QStringLiteral("Loja"), QStringLiteral("Rua A"), QStringLiteral("Cidade/RS"), QStringLiteral("5555"),
                   QStringLiteral("12.345.678/0001-95"), QStringLiteral("123")};
    OpcoesFrente o;
    o.tamCodBarBal = QStringLiteral("05");
    o.informarDadosCliente = true;
    o.valorAcimaDe = d("150.00");
    o.caminhoBanco = QStringLiteral("srv:/dados/vorlen.fdb");
    EXPECT_EQ(LinhasConfigFrente(e, o),
              (QStringList{QStringLiteral("[Config]"), QStringLiteral("nome_da_empresa=Loja"),
                           QStringLiteral("endereco_da_empresa=Rua A"), QStringLiteral("cidade_uf_da_empresa=Cidade/RS / 5555"),
                           QStringLiteral("cnpj_ie_da_empresa=CNPJ: 12.345.678/0001-95 / IE: 123"),
                           QStringLiteral("Pos_etiqueta_balanca=5"), QStringLiteral("Cartao_fidelidade=NAO"),
                           QStringLiteral("TemValorAcimade=SIM"), QStringLiteral("ValorAcimade=0150"),
                           QStringLiteral("path_vorlen=srv:/dados/vorlen.fdb")}));
    for (const char* tam : {"", "3", "07", "x", "4,5"}) {
        o.tamCodBarBal = QString::fromLatin1(tam);
        EXPECT_EQ(LinhasConfigFrente(e, o)[5], QStringLiteral("Pos_etiqueta_balanca=4")) << tam;
    }
    o.informarDadosCliente = false;
    EXPECT_EQ(LinhasConfigFrente(e, o)[8], QStringLiteral("ValorAcimade=0"));
}

TEST(LinhasCaixa, TextFilesAreWrittenWholeKeepingTheSpellingOfTheOneReplaced)
{
    QTemporaryDir dir;
    QFile antigo(dir.filePath(QStringLiteral("CONFIGFRENTE.INI")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("velho\r\n");
    antigo.close();
    QString erro;
    ASSERT_TRUE(GravaTextoCaixa(dir.path(), QStringLiteral("configFrente.ini"), {QStringLiteral("ação"), QStringLiteral("b")}, &erro));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CONFIGFRENTE.INI")});
    QFile f(dir.filePath(QStringLiteral("CONFIGFRENTE.INI")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a\xe7\xe3o\r\nb\r\n"));
    EXPECT_FALSE(GravaTextoCaixa(dir.path(), QStringLiteral("x.txt"), {QStringLiteral("😀")}, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(GravaTextoCaixa(dir.filePath(QStringLiteral("nao_existe")), QStringLiteral("x.txt"), {}, &erro));
    ASSERT_TRUE(GravaTextoCaixa(dir.path(), QStringLiteral("Senha.txt"), {QStringLiteral("s")}, &erro, true));
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("Senha.txt"))).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

class ArquivosBase : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        receber->dtmConectBanco(true);
        ASSERT_TRUE(m_base.isValid());
        const QString script = QStringLiteral(
            "import sys, dbf\n"
            "base = sys.argv[1]\n"
            "dbf.Table(base + '/Mercadorias.dbf', 'Cod_Bar C(20); Ape_Mer C(30); Uni_Ven C(3); Pro_Icm C(2); "
            "Vlr_Ven N(12,2); Cod_Mer N(8,0); Foto C(15)', dbf_type='db3', codepage='cp1252').close()\n"
            "dbf.Table(base + '/CLIENTES.DBF', 'Cod_Cli N(6,0); Nom_Cli C(40); Cgc_Cpf C(18); End_1 C(40); "
            "End_2 C(40); Lim_Cre N(12,2); Vlr_Deb C(15); Credito N(3,0)', dbf_type='db3', codepage='cp1252').close()\n");
        vk::test::pythonDebian(script, {m_base.path()});
    }
    void cliente(int codigo, const QString& nome, const QString& renda)
    {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CNPJ, ENDERECO, CIDADE, LIMITE, CREDITO, "
                           "EMPRESA, RENDA_C, NRO_CARTAO) VALUES (:c, :n, 'A', 'F', '111.111.111-11', '', 'Rua B', 'Porto', "
                           "300, '1', 'Firma', :r, '55')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}, {QStringLiteral("r"), renda}});
    }
    void titulo(int cliente, const QString& saldo, const QDate& vence)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, VLR_SALDO, DATA_VEN) VALUES (:c, :s, :v)"),
            {{QStringLiteral("c"), cliente}, {QStringLiteral("s"), saldo}, {QStringLiteral("v"), vence}});
    }
    QTemporaryDir m_base;
};

TEST_F(ArquivosBase, WritesEveryBaseFileAndTableFromTheRegisters)
{
    const QDate hoje = QDate::currentDate();
    produto(1, 0);
    produto(2, 0);
    produto(3, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T', COD_BAR = '789' || COD_RED, APE_CUP = 'Pão de queijo', "
                       "UNI_MER = 'KG', ICM_PROG = '02', VLR_VEN = 12.345, FOTO_PRODUTO = 'p.jpg', COD_NCM = 19059090"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 0 WHERE COD_RED = 2"));                // no price, option off
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F' WHERE COD_RED = 3"));            // inactive
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("chk_Envia_Sldo_cli"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtDiasToler"), QString());
    cliente(123456, QStringLiteral("Conceição"), QStringLiteral("0"));
    titulo(123456, QStringLiteral("40.00"), hoje);              // due today: overdue with no tolerance
    titulo(123456, QStringLiteral("60.50"), hoje.addDays(1));   // not yet
    cliente(7, QStringLiteral("Com tolerância"), QStringLiteral("3"));
    titulo(7, QStringLiteral("10.00"), hoje.addDays(-2));         // within its 3 days

    OpcoesBase op;
    op.hoje = hoje;
    op.impostoAproximado = [](const QString& ncm) { return ncm == QLatin1String("19059090") ? d("13.45") : Decimal(); };
    const QStringList erros = GeraArquivosBase(contexto(), m_base.path(), op);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    const QString b = m_base.path() + QLatin1Char('/');
    const QStringList merc = linhasDe(b + QStringLiteral("Mercadorias.txt"));
    ASSERT_EQ(merc.size(), 2);
    EXPECT_EQ(merc[0], QStringLiteral("VKQ000"));
    EXPECT_TRUE(merc[1].startsWith(QStringLiteral("7891                          #Pão de queijo")));
    EXPECT_EQ(merc[1].section(QLatin1Char('#'), 4, 4).trimmed(), QStringLiteral("1234"));
    EXPECT_EQ(linhasDe(b + QStringLiteral("ImpostoMer.txt")), QStringList{QStringLiteral("1#13.45#")});
    const QStringList cli = linhasDe(b + QStringLiteral("Clientes.txt"));
    ASSERT_EQ(cli.size(), 3);
    EXPECT_TRUE(cli[2].startsWith(QStringLiteral("12345#Conceição"))) << cli[2].toStdString();
    EXPECT_EQ(cli[2].section(QLatin1Char('#'), 6, 6).trimmed(), QStringLiteral("10050"));
    EXPECT_EQ(linhasDe(b + QStringLiteral("SenhaCli.txt")),
              (QStringList{QStringLiteral("      7#Firma     #0#3#55#"), QStringLiteral(" 123456#Firma     #40#0#55#")}));
    EXPECT_EQ(linhasDe(b + QStringLiteral("configFrente.ini")).size(), 10);
    EXPECT_EQ(linhasDe(b + QStringLiteral("Cabecalho.txt")).size(), 4);

    // The tables as another reader sees them.
    EXPECT_EQ(vk::test::dbfread(b + QStringLiteral("Mercadorias.dbf")),
              QStringLiteral("7891|Pão de queijo|KG|02|12.34|1|p.jpg"));
    EXPECT_EQ(vk::test::dbfread(b + QStringLiteral("CLIENTES.DBF")),
              QStringLiteral("7|Com tolerância|111.111.111-11|Rua B|Porto|300.0|10|1\n"
                             "123456|Conceição|111.111.111-11|Rua B|Porto|300.0|100.5|1"));

    // Not "SIM" (also "T"): every overdue balance is "0".
    ajuste(QStringLiteral("chk_Envia_Sldo_cli"), QStringLiteral("T"));
    ASSERT_TRUE(GeraArquivosBase(contexto(), m_base.path(), op).isEmpty());
    for (const QString& l : linhasDe(b + QStringLiteral("SenhaCli.txt"))) EXPECT_EQ(l.section(QLatin1Char('#'), 2, 2), QStringLiteral("0"));
}

TEST_F(ArquivosBase, EmptyRegistersGiveTheEmptyMarkerAndAMissingTableIsNamed)
{
    QFile::remove(m_base.filePath(QStringLiteral("Mercadorias.dbf")));
    const QStringList erros = GeraArquivosBase(contexto(), m_base.path(), OpcoesBase{});
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Mercadorias.dbf")));
    EXPECT_EQ(linhasDe(m_base.filePath(QStringLiteral("Mercadorias.txt"))), QStringList{QStringLiteral("VKQ111")});
    EXPECT_EQ(linhasDe(m_base.filePath(QStringLiteral("Clientes.txt"))), QStringList{QStringLiteral("VKQ111")});
}

} // namespace
