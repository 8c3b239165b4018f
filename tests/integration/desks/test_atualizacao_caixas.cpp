// The desk data update: desks of the first kind sharing a base folder, a failed copy, an
// unreachable desk; the newer desk program's Atualizacao.txt line by line against the table of
// lines its program applies, with a separated company's desk and the one after it.
#include "PastasCaixa.h"

#include "integration/desks/frmMerAtualizaPreco.h"
#include "integration/desks/rules/AtualizacaoCaixas.h"

#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "platform/db/Query.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace vk::caixas;

// GoogleTest finds this overload through the argument's type and uses it to print a QString in
// failure messages as quoted text instead of raw object bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A file that cannot be opened yields the one entry "<ausente>", while an empty file yields an
// empty list, so a test can tell the two apart. Bytes are read as Latin-1, one character per byte.
// The split is on CR LF, so a lone LF stays inside its line, where the last check of the
// line-by-line test looks for it.
QStringList linhasDe(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<ausente>")};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // The CR LF that ends the last line leaves one empty piece after the split. One such piece is
    // dropped, so a blank line at the end of a file would still show.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Holds a scratch folder tree, two products, one client and the helpers that register desks. The
// folder of desk n is raiz/cxn/, and caixa() and cx() must agree on that.
class AtualizacaoCaixas : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this check
        // the rest would run on a half-built fixture.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        raiz = folder() + QStringLiteral("/caixas/");
        QDir().mkpath(raiz + QStringLiteral("base"));
        QDir().mkpath(raiz + QStringLiteral("programa"));
        produto(1, 10);
        produto(2, 10);
        // Both products get price 3, then product 2 is set to 0. The desk file should therefore
        // show one priced line and one line that goes out through the option enviaSemValor.
        sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T', COD_BAR = '789' || COD_RED, APE_CUP = 'Item', UNI_MER = 'UN', "
                           "ICM_PROG = '01', VLR_VEN = 3"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 0 WHERE COD_RED = 2"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The client has a card number, 99, so that the SenhaCli.txt check can show that it does
        // not reach the desk file.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, EMPRESA, RENDA_C, NRO_CARTAO) VALUES "
                           "(5, 'Joana', 'A', 'F', '1', 'Firma', 0, '99')"));
    }
    // Registers a desk and makes its folder. The alias tells the kind of desk: MERCADO gives the
    // first kind and kCaixaModeloNovo the newer one. The folder is bound to both DRIVE and
    // PATH_CAIXA_V2, so cx() finds the files of either kind, and the desks share one DRIVEBASE.
    void caixa(int nro, bool alcancavel, const QString& alias = QStringLiteral("MERCADO"), const QString& serie = QString(),
               const QString& driveTxt = QString())
    {
        const QString pasta = raiz + QStringLiteral("cx%1/").arg(nro);
        QDir().mkpath(pasta);
        // For a desk of the first kind, FluxoCx.txt with LIBERADO is what makes it reachable.
        // Desks of the newer kind are registered without it below and are still served.
        if (alcancavel) vk::test::escreveArquivo(pasta + QStringLiteral("FluxoCx.txt"), "LIBERADO\r\n");
        sql(QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, COD_VEN, PODEENVIAR, DRIVE, DRIVEBASE, ALIAS_SERVER, "
                           "NRO_SERIE, DRIVETXT, PATH_CAIXA_V2) VALUES (:n, 'Caixa', :n, 3, 'F', :d, :b, :a, :s, :t, :d)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("d"), pasta}, {QStringLiteral("b"), raiz + QStringLiteral("base")},
             {QStringLiteral("a"), alias}, {QStringLiteral("s"), serie}, {QStringLiteral("t"), driveTxt}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Reads the registry again at each call, so the run gets the desk as the program itself loads
    // it. A number that is not registered gives a default Caixa.
    Caixa doRegistro(int nro)
    {
        for (const Caixa& c : CaixasDoRegistro(*aplicativo))
            if (c.nro == nro) return c;
        return {};
    }
    // Runs one statement on the management database, which has its own transaction, so the
    // application's commit does not cover it.
    void ger(const QString& s)
    {
        vk::db::Query q(gerencia->mainDb);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(gerencia->mainTx.commitRetaining());
    }
    // Connects before the statement and commits through the fiscal module, because CONFIGNFE lives
    // in a database apart from the other two.
    void nfeSql(const QString& s)
    {
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->mainDb);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // With enviaSemValor set, product 2 at price 0 is sent too, which gives Mercadorias.txt three
    // lines instead of two.
    OpcoesBase opcoes() const
    {
        OpcoesBase o;
        o.abertura = false;
        o.enviaSemValor = true;
        return o;
    }
    QString cx(int nro, const char* nome) const { return raiz + QStringLiteral("cx%1/").arg(nro) + QLatin1String(nome); }
    QString raiz;
};

TEST_F(AtualizacaoCaixas, DesksOfTheFirstKindShareTheFilesWrittenOnceInARun)
{
    caixa(1, true);
    caixa(2, true);
    caixa(3, false);
    caixa(4, true);
    // One run object serves the four desks, since it is the run that remembers which shared files
    // were already written.
    AtualizacaoDosCaixas run(contexto(), opcoes(), Andamento{}, raiz + QStringLiteral("programa/"));
    // The first desk cannot take Mercadorias.txt: the files still count as written.
    QDir().mkpath(cx(1, "Mercadorias.txt"));
    // A folder now stands where Mercadorias.txt should go, so the copy of that file fails. The
    // single message must name the file.
    AtualizacaoDoCaixa r = run.atualiza(doRegistro(1));
    EXPECT_FALSE(r.transferido);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("Mercadorias.txt")));
    EXPECT_EQ(linhasDe(cx(1, "Clientes.txt")), QStringList{QStringLiteral("<ausente>")}); // the chain stopped
    // A price changed now does not reach the next desks of this run.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 4 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    r = run.atualiza(doRegistro(2));
    EXPECT_TRUE(r.transferido) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    // The option starts ticked here: a product at no price goes too.
    const QStringList merc = linhasDe(cx(2, "Mercadorias.txt"));
    // One header line and two products. The size is asserted first because the next checks index
    // into the list.
    ASSERT_EQ(merc.size(), 3);
    EXPECT_EQ(merc[0], QStringLiteral("VKQ000"));
    // Sections count from 0, so this is the fifth field. Price 3 is written in cents as 300, even
    // though the database already holds 4.
    EXPECT_EQ(merc[1].section(QLatin1Char('#'), 4, 4).trimmed(), QStringLiteral("300"));
    // The code is padded on the left to 7 characters and the company on the right to 10.
    EXPECT_EQ(linhasDe(cx(2, "SenhaCli.txt")), QStringList{QStringLiteral("      5#Firma     #0#0#")}); // no card number
    EXPECT_EQ(linhasDe(cx(2, "ImpostoMer.txt")).size(), 2);
    EXPECT_EQ(linhasDe(cx(2, "Clientes.txt")).size(), 2);

    // An unreachable desk gives this one message and no file. The run goes on, and desk 4 after it
    // is still served.
    r = run.atualiza(doRegistro(3));
    EXPECT_EQ(r.mensagens, QStringList{kMsgCaixaInalcancavel});
    EXPECT_EQ(linhasDe(cx(3, "Mercadorias.txt")), QStringList{QStringLiteral("<ausente>")});
    r = run.atualiza(doRegistro(4));
    EXPECT_TRUE(r.transferido);
    // Equal to what desk 2 received, old price included: the files were not written again between
    // the two.
    EXPECT_EQ(linhasDe(cx(4, "Mercadorias.txt")), merc);

    // A new run writes them again.
    AtualizacaoDosCaixas outra(contexto(), opcoes(), Andamento{}, raiz + QStringLiteral("programa/"));
    // Desk 4 already has the file from the first run, so this also shows that the old copy is
    // replaced. Price 4 now arrives as 400.
    EXPECT_TRUE(outra.atualiza(doRegistro(4)).transferido);
    EXPECT_EQ(linhasDe(cx(4, "Mercadorias.txt"))[1].section(QLatin1Char('#'), 4, 4).trimmed(), QStringLiteral("400"));
}

TEST_F(AtualizacaoCaixas, TheNewerProgramsFileLineByLine)
{
    // The values carry the characters the file format cannot hold: a comma, a "^" that would split
    // a field, and a quote, doubled here as SQL requires.
    ger(QStringLiteral("UPDATE EMPRESA SET NOME = 'Loja, Centro ^ Matriz', ENDERECO = 'Rua D''Ouro', BAIRRO = 'Centro', NOME_CID = 'Lajeado', "
                       "CEP = '95900-000', FONE1 = '51 3714', IE = '123' WHERE CODIGO = 1"));
    ger(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, UF) VALUES (2, 'Filial', '98.765.432/0001-10', 'SC')"));
    // The empty complement and the emitter database left out give the edge lines checked near the
    // end. The two communication paths differ, so the test can tell which column reaches the desk:
    // C:\NFE is expected, not X.
    nfeSql(QStringLiteral("INSERT INTO CONFIGNFE (COD_REG_TRIB, NOM_EMI, CNPJ_EMI, COMPL_EMI, PATH_COMUNICACAO, PATH_COMUNICACAO_NFC_E, NRO_COPIAS2) "
                          "VALUES (1, 'Emitente um', '12.345.678/0001-90', '', 'C:\\NFE', 'X', 100)"));
    nfeSql(QStringLiteral("INSERT INTO CONFIGNFE (COD_REG_TRIB, NOM_EMI, CNPJ_EMI, PATH_BD_EMISSOR_NFE, PATH_COMUNICACAO_NFC_E) "
                          "VALUES (3, 'Emitente dois', '98.765.432/0001-10', 'D:\\EMISSOR', 'C:\\NFCE')"));
    // Stored enciphered, as the settings keep it, so the plain 4321 must not turn up in the desk
    // file.
    ajuste(QStringLiteral("edtSenhaMer_FC"), config->Trata_senha(QStringLiteral("4321"), QStringLiteral("E")));
    ajuste(QStringLiteral("chkinformardadoscli"), QStringLiteral("T"));
    // These three settings come out reshaped: 150 as 0150, 05 as 5, and 0,65 as 0.65.
    ajuste(QStringLiteral("edtValoracimade"), QStringLiteral("150"));
    ajuste(QStringLiteral("edtTamCodBarBal"), QStringLiteral("05"));
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("0,65"));
    caixa(1, false, kCaixaModeloNovo, kSeparaCnpj, QStringLiteral("00.000.000/0000-00")); // matches no company
    caixa(2, false, kCaixaModeloNovo);
    const QString programa = raiz + QStringLiteral("programa/");
    AtualizacaoDosCaixas run(contexto(), opcoes(), Andamento{}, programa);

    AtualizacaoDoCaixa r = run.atualiza(doRegistro(1));
    EXPECT_TRUE(r.transferido) << r.mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhasDe(cx(1, "AtualizarDados.txt")), QStringList{QStringLiteral("Realizar a atualizacao de dados")});
    // This desk separates by company number, so its file is compared with the second company and
    // second settings row; desk 2 below gets the first of both.
    const QStringList separada = linhasDe(cx(1, "Atualizacao.txt"));
    // No company matches: the last company and the last fiscal settings row.
    EXPECT_TRUE(separada.contains(QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='CODIGO_DA_EMPRESA'^CAMPO_REF=CODIGO_DA_EMPRESA^CAMPO_Integer=02")));
    EXPECT_TRUE(separada.contains(QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='NFCE_EDTRAZAO'^CAMPO_REF=NFCE_EDTRAZAO^CAMPO_VALOR=Emitente dois")));
    // The file carries the password lines, so neither the group nor other users may read it. The
    // mask leaves the owner's bits out of the comparison.
    EXPECT_EQ(QFile(cx(1, "Atualizacao.txt")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // The next desk is of the current company: its files are written again for it.
    r = run.atualiza(doRegistro(2));
    EXPECT_TRUE(r.transferido);
    const QStringList l = linhasDe(cx(2, "Atualizacao.txt"));
    // Builds the expected line for a setting with one value; the key appears twice, quoted as the
    // condition and bare as the value. For instance, key CODIGO_DO_VENDEDOR with CAMPO_Integer and
    // 3 ends in "^CAMPO_Integer=3".
    const auto cfg = [](const char* chave, const char* campo, const QString& valor) {
        return QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='%1'^CAMPO_REF=%1^%2=%3").arg(QLatin1String(chave), QLatin1String(campo), valor);
    };
    ASSERT_GT(l.size(), 80);
    EXPECT_EQ(l[0], cfg("EDT_PATH_BD_DANFE", "CAMPO_VALOR", nfe->mainDb.params().database));
    EXPECT_EQ(l[2], cfg("EDT_PATH_BD_VORLEN", "CAMPO_VALOR", aplicativo->mainDb.params().database));
    EXPECT_EQ(l[4], cfg("CODIGO_DO_VENDEDOR", "CAMPO_Integer", QStringLiteral("3")));
    EXPECT_EQ(l[5], cfg("NUMERO VIAS TEF", "CAMPO_Integer", QStringLiteral("1")));
    // Nine forms and four deletions for desk programs 1 and 2, as the program's table has them.
    const QStringList formas{
        "for_cod=1^for_cod_pdv=%1^for_nom=Dinheiro^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Dinheiro^for_tec_dir=1^for_tem_TEF=N",
        "for_cod=2^for_cod_pdv=%1^for_nom=Cheque^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Cheque^for_tec_dir=2^for_tem_TEF=N",
        "for_cod=3^for_cod_pdv=%1^for_nom=Venda a Prazo^for_parcela=S^for_prazo_venc=30^for_tip_conta=R^for_cf_vinc=S^for_faz_copia_cf=S^for_link_vorlen=Venda a Prazo^for_tec_dir=3^for_tem_TEF=N",
        "for_cod=4^for_cod_pdv=%1^for_nom=Cheque Pre^for_parcela=S^for_tip_conta=C^for_prazo_venc=30^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Cheque Pre^for_tem_TEF=N",
        "for_cod=5^for_cod_pdv=%1^for_nom=Cartao Credito^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Cartao Credito",
        "for_cod=6^for_cod_pdv=%1^for_nom=Cartao Debito^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Cartao Debito",
        "for_cod=7^for_cod_pdv=%1^for_nom=Ticket^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Ticket^for_tem_TEF=N",
        "for_cod=8^for_cod_pdv=%1^for_nom=Outros^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Outros^for_tem_TEF=N",
        "for_cod=17^for_cod_pdv=%1^for_nom=PIX^for_parcela=N^for_prazo_venc=0^for_cf_vinc=N^for_faz_copia_cf=N^for_link_vorlen=Dinheiro^for_nom_ecf=Outros"};
    int i = 6;
    for (int n = 1; n <= 2; ++n) {
        for (const QString& f : formas) {
            // Takes the code out of the first pair: "for_cod=17^..." gives "for_cod=17", then
            // "17".
            const QString cod = f.section(QLatin1Char('^'), 0, 0).section(QLatin1Char('='), 1);
            // The line has a condition and then the values, so code and desk program appear in
            // both. The form text has its own %1, filled with n before the two parts are joined.
            EXPECT_EQ(l[i++], QStringLiteral("File=formaPagamento^for_cod=%1 and for_cod_pdv=%2^").arg(cod).arg(n) + f.arg(n));
        }
        for (int cod = 10; cod <= 13; ++cod)
            EXPECT_EQ(l[i++], QStringLiteral("File=DELETE-formaPagamento^for_cod=%1 and for_cod_pdv=%2^for_cod=%1").arg(cod).arg(n));
    }
    // The accent in the fifth name matches only if the desk file is written in Latin-1, since
    // linhasDe() reads it that way.
    const QStringList creditos{"1^cre_nom=Liberado^cre_vd_lib=T^cre_vd_aviso=F^cre_vd_blo=F^cre_vd_snh=F^cre_aviso_obs_cad=F^cre_aviso_saldo=F",
                               "2^cre_nom=Restrito^cre_vd_lib=T^cre_vd_aviso=T^cre_vd_blo=F^cre_vd_snh=F^cre_aviso_obs_cad=T^cre_aviso_saldo=F",
                               "3^cre_nom=Bloqueado^cre_vd_lib=T^cre_vd_aviso=T^cre_vd_blo=T^cre_vd_snh=T^cre_aviso_obs_cad=T^cre_aviso_saldo=T",
                               "4^cre_nom=Negativado SPC^cre_vd_lib=F^cre_vd_aviso=T^cre_vd_blo=T^cre_vd_snh=F^cre_aviso_obs_cad=T^cre_aviso_saldo=T",
                               QString::fromUtf8("5^cre_nom=Sem Restrição^cre_vd_lib=T^cre_vd_aviso=F^cre_vd_blo=F^cre_vd_snh=F^cre_aviso_obs_cad=F^cre_aviso_saldo=F")};
    // The prefix ends in "cre_cod=" and the entry begins with its code, so the first line reads
    // "cre_cod=1^cre_cod=1^cre_nom=Liberado". After the five entries i is 37.
    for (const QString& c : creditos)
        EXPECT_EQ(l[i++], QStringLiteral("File=PESSOACREDITO^cre_cod=%1^cre_cod=").arg(c.section(QLatin1Char('^'), 0, 0)) + c);
    // The password as the settings keep it (enciphered), the empty ones without a value pair.
    EXPECT_TRUE(l[i].startsWith(QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='SENHA_LIBERACAO'^CAMPO_REF=SENHA_LIBERACAO^CAMPO_VALOR=")));
    // The index moves here and not in the check above, so both look at the same line.
    EXPECT_FALSE(l[i++].contains(QStringLiteral("4321")));
    EXPECT_EQ(l[i++], QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='SENHA_CANCELA_CF'^CAMPO_REF=SENHA_CANCELA_CF"));
    EXPECT_EQ(l[i++], QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='SENHA_CANCELA_ITEM_CF'^CAMPO_REF=SENHA_CANCELA_ITEM_CF"));
    EXPECT_EQ(l[i++], cfg("CHK_AJUSTA_PRECO_INV", "CAMPO_Valor", QStringLiteral("NAO")));
    EXPECT_EQ(l[i++], cfg("CODIGO_DA_EMPRESA", "CAMPO_Integer", QStringLiteral("01")));
    EXPECT_EQ(l[i++], cfg("CLIENTE CARTAO", "CAMPO_Integer", QStringLiteral("10")));
    // Passes over four lines whose content is not checked here; the order of the lines after them
    // still is.
    i += 4;
    EXPECT_EQ(l[i++], cfg("VALOR_ACIMA_DE", "CAMPO_Float", QStringLiteral("0150")));
    EXPECT_EQ(l[i++], cfg("EDTTAMANHO_CODIGO_ETI_BAL", "CAMPO_INTEGER", QStringLiteral("5")));
    // A comma becomes a point; a quote and a "^" become blanks.
    EXPECT_EQ(l[i++], cfg("EDTCABRAZAO", "CAMPO_VALOR", QStringLiteral("Loja. Centro   Matriz")));
    i += 1;
    EXPECT_EQ(l[i++], cfg("EDTCABEND", "CAMPO_VALOR", QStringLiteral("Rua D Ouro")));
    // This setting carries two values, a text and a number, so cfg() cannot build it and the line
    // is spelled out.
    EXPECT_TRUE(l.contains(QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='NFCE_EDTREGIME'^CAMPO_REF=NFCE_EDTREGIME^CAMPO_VALOR=1 - Simples nacional^CAMPO_INTEGER=1")));
    EXPECT_TRUE(l.contains(cfg("NFCE_EDTALIQUOTAPIS", "CAMPO_FLOAT", QStringLiteral("0.65"))));
    EXPECT_TRUE(l.contains(cfg("NFCE_EDTRAZAO", "CAMPO_VALOR", QStringLiteral("Emitente um"))));
    // The three edge lines: an empty complement, an empty emitter database, the homologation flag.
    EXPECT_TRUE(l.contains(QStringLiteral("File=CONFIG_GERAL^CAMPO_REF='NFCE_EDTCOMPL'^CAMPO_REF=NFCE_EDTCOMPL")));
    // An empty path is sent as a deletion, so the desk does not keep an older value. The empty
    // complement above is sent instead as a line without a value.
    EXPECT_TRUE(l.contains(QStringLiteral("File=DELETE-CONFIG_GERAL^CAMPO_REF='NFCE_PATH_BD_EMISSOR_NFE'^CAMPO_REF=NFCE_PATH_BD_EMISSOR_NFE")));
    EXPECT_TRUE(l.contains(cfg("NFCE_EDTPATHNFCE", "CAMPO_VALOR", QStringLiteral("C:\\NFE"))));
    EXPECT_EQ(l.last(), cfg("NFCE_EDTHOMOLAGACAO", "CAMPO_VALOR", QStringLiteral("SIM")));
    // A line break inside a value would cut the record in two for a program that reads line by
    // line.
    for (const QString& linha : l) EXPECT_FALSE(linha.contains(QLatin1Char('\n')));
}

TEST_F(AtualizacaoCaixas, TheWindowListsTheDesksOfItsModeAndTicksOffThoseServed)
{
    // One desk of each kind is registered, so a count of 1 in each window shows that the mode
    // filters the list.
    caixa(1, true);
    caixa(2, false, kCaixaModeloNovo);
    vk::test::ScriptedDialogs dialogos;
    TFrmMerAtualizaPreco w(contexto(), 0);
    // Set before the click, which is when the update runs.
    w.pastaPrograma = raiz + QStringLiteral("programa/");
    w.show();
    ASSERT_EQ(w.lstCaixas->count(), 1);
    EXPECT_TRUE(w.chkEnviaSemValor->isChecked());
    w.btnAtualizaClick();
    // The desk number is padded to two digits, and the result is appended to the item's own text.
    EXPECT_EQ(w.lstCaixas->item(0)->text(), QStringLiteral(" 01 - Caixa   ( Transferido )"));
    TFrmMerAtualizaPreco novo(contexto(), 1);
    // The second window, in mode 1, works on desk 2, which has no FluxoCx.txt, and reports success
    // in different words.
    novo.pastaPrograma = raiz + QStringLiteral("programa/");
    novo.show();
    ASSERT_EQ(novo.lstCaixas->count(), 1);
    novo.btnAtualizaClick();
    EXPECT_EQ(novo.lstCaixas->item(0)->text(), QStringLiteral(" 02 - Caixa   ( Atualizado novo PDV )"));
}

} // namespace
