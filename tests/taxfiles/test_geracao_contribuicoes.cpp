// The EFD-Contribuições driver through the writer window: the blocks of the file by the run's
// regime and switches, the grid view that writes nothing, a refused critique, a failing writer
// and a stop that leave an earlier file as it was, the closing message and the offer of the file
// to the accountant answered against a real SMTP server; pictures of the strip during a run and
// of the unit question.
#include "ArquivoEfdFixture.h"

#include <core/EmailConta.h>
#include <data/dtmClientes.h>
#include <core/ger_uteis.h>
#include <platform/ui/NumberFormat.h>
#include <platform/os/Drives.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>
#include <tests/support/SmtpSink.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPainter>

using namespace vk::test;

namespace {

// Pastes a grab of the widget onto a 1366x768 canvas, centred as on a small screen, and saves it
// as a PNG beside the test binary. A widget larger than the canvas gets a negative offset and is
// cropped on both sides, so the picture shows what would not fit.
void salvaNaTela(QWidget& w, const QString& nome)
{
    // Pending layout and paint events run first, otherwise the grab could show the widget before
    // its last changes.
    QCoreApplication::processEvents();
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    QPixmap tela(1366, 768);
    tela.fill(QColor(0, 90, 130));
    QPainter p(&tela);
    p.drawPixmap((1366 - w.width()) / 2, (768 - w.height()) / 2, w.grab());
    // The painter must let go of the pixmap before it is saved.
    p.end();
    EXPECT_TRUE(tela.save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png")));
}

// Fixture whose tests drive one TFrmEFD_PC_Txt over the staging database of the base fixture. A
// test adjusts the window's parameters or hooks, calls gera(), and then checks the file's bytes in
// dados along with the window's state and result text.
class GeracaoPc : public ArquivoEfdFixture {
protected:
    void SetUp() override
    {
        ArquivoEfdFixture::SetUp();
        escritor->Close_File(); // the run is the window's
        // The global points at this fixture's own member, so TearDown has to clear it before the
        // object goes away.
        ger_uteis = &uteis;
        janela = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
        janela->Open_File();
        preenche(*janela);
    }
    void TearDown() override
    {
        // The window goes first: it was built on *sped and on a context pointing at uteis, and the
        // base TearDown comes last. Resetting is harmless when a test has already dropped the
        // window.
        janela.reset();
        ger_uteis = nullptr;
        ArquivoEfdFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        // The cast is needed because ctx() is const. It is well defined, since uteis itself is not
        // declared const.
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    // The driver as the generation window calls it: version 6, the test's folder.
    void gera(bool visualiza = false, bool gera0145 = false)
    {
        janela->GeraFile_PC_PVA(6, pasta(), visualiza, false, gera0145);
        // The file is read back whatever the run's outcome, so after a refused or failed run dados
        // holds the earlier file, which is what those tests compare. When GeraFile_PC_PVA throws,
        // this line is skipped and dados keeps its previous value.
        dados = le(arquivo());
    }
    QStringList linhas() const { return linhasDe(dados); }
    // Runs one statement on the fiscal database and commits it at once, so each insert stands
    // alone and is already committed when the run starts.
    void sql(const QString& texto, const QVariantMap& valores = {})
    {
        vk::db::Query q(nfe->dtbNFE, texto, valores, &nfe->ibtNFE);
        q.ExecSQL();
        sped->dtmSpedCommit().exige();
    }
    // A month of documents: a coupon item and a note item staged, an energy bill, a freight and a
    // depreciation credit entered by hand, their supplier's data kept.
    void documentosDoMes()
    {
        // The amounts agree with their rates at two decimals: 250 at 0.65 % is 1.625, stored as
        // 1.62, and 250 at 3 % is 7.5. Keep them consistent when changing a value, because the
        // regime test runs the structure checker over the resulting file.
        sql(QStringLiteral("insert into efdpc491495 (cod_est, cod_item, cst_pc, cfop, cod_nat_rec, vl_item, vl_bc_pis, aliq_pis, vl_pis, "
                           "vl_bc_cofins, aliq_cofins, vl_cofins) values ('1', 'A1', 1, '5102', 0, 250, 250, 0.65, 1.62, 250, 3, 7.5)"));
        sql(QStringLiteral("insert into efdpc170 (cod_item, cod_est, control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins, cod_nat_rec, "
                           "vl_item, vl_bc_pis, vl_pis, vl_bc_cofins, vl_cofins, cod_mod_doc, ser_doc) values "
                           "('B2', '1', 7, 7, 1, '5102', 0.65, 3, 0, 100, 100, 0.65, 100, 3, '55', '1')"));
        // The bill is dated in December but entered on 15 January, so only its entry date lies in
        // the month of the run. Its amounts follow from 200.10: 1.65 % gives 3.30, 7.6 % gives
        // 15.21 and 18 % gives 36.02.
        sql(QStringLiteral("insert into efdpc_c500 (cod_doc, nro_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, cod_cons, dt_doc, dt_e_s, "
                           "vl_doc, vl_desc, vl_forn, vl_serv_nt, vl_da, vl_bc_icms, vl_icms, vl_pis, vl_cofins, vl_bc_pc, vl_nt_icms, aliq_pis, "
                           "aliq_cofins, aliq_icms, tp_ligacao, cod_grupo_tensao, cst_pc, cfop, cst_icms) values (1, 1, '44555666000199', "
                           "'1 - Emissão por Terceiros', '06 - Conta de energia', '00 - Regular', '1', '01 - Comercial', '2024-12-20', "
                           "'2025-01-15', 200.10, 0, 200.10, 0, 0, 200.10, 36.02, 3.3, 15.21, 200.10, 0, 1.65, 7.6, 18, '2 - Bifasico', "
                           "'07 - B1', '56 - Oper. com Direito a Credito', '1253', '000 = Tributado integral')"));
        // The supplier's CNPJ is the one on the energy bill, so a single row of efdpc_part_extra
        // describes the participant of both documents. The 44-digit key is bound as a parameter.
        sql(QStringLiteral("insert into efdpc_d100 (cod_doc, nro_doc, tipo_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, chv_cte, dt_doc, "
                           "dt_a_p, tp_cte, ind_frt, vl_doc, vl_desc, vl_serv, vl_bc_icms, vl_icms, vl_nt_icms, vl_bc_pc, vl_pis, vl_cofins, "
                           "aliq_pis, aliq_cofins, aliq_icms, ind_nat_frt, cst_pc, cfop, cst_icms, cod_mun_o, cod_mun_d) values (10, 10, 'FRETE', "
                           "'44555666000199', '1 - Terceiros', '57 - CT-e', '00 - Regular', '1', :chv, '2025-01-02', '2025-01-03', 0, "
                           "'1 - Destinatario', 150, 0, 150, 150, 18, 0, 150, 2.48, 11.4, 1.65, 7.6, 12, '2 - Compra', '56 - Credito', '1353', "
                           "'000 = Tributado', 3550308, 0)"),
            {{"chv", QString(44, QLatin1Char('5'))}});
        sql(QStringLiteral("insert into efdpc_f120 (mes_ref, ano_ref, nat_bc_cred, ide_bem_imo, ind_orig_cred, ind_util_bem_imo, "
                           "cst_pc, vlr_oper_dep, parc_oper_nao_bc, vlr_bc_pc, vl_pis, vl_cofins, aliq_pis, aliq_cofins) values "
                           "(1, 2025, '09 - Depreciacao', '03 - Maquinas', '0 - Mercado interno', '1 - Producao', "
                           "'56 - Credito', 1000, 0, 1000, 16.5, 76, 1.65, 7.6)"));
        // The city and state must match the pair that the regime test's BuscaCidade_IBGE
        // replacement recognises; other spellings get an empty code there.
        sql(QStringLiteral("insert into efdpc_part_extra (cnpj_part, ie, nome, endereco, bairro, cidade, cep, uf) values "
                           "('44555666000199', '987654321000', 'ENERGIA E FRETES SA', 'AV PAULISTA 1000', 'BELA VISTA', 'SAO PAULO', "
                           "'01310-100', 'SP')"));
    }
    // Puts recognisable content under the file's final name, so a test can tell an untouched file
    // from a rewritten one. The QFile closes on leaving the function, before any run begins. A
    // failed ASSERT here ends only this helper, not the test that called it.
    void antigo()
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ARQUIVO ANTERIOR\r\n");
    }

    // Declared before the window so that it is destroyed after it, as the window's context keeps a
    // pointer to this object.
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TFrmEFD_PC_Txt> janela;
};

} // namespace

TEST_F(GeracaoPc, TheFileOfAPeriodWithoutDocumentsHasEveryBlockInOrder)
{
    gera();
    EXPECT_EQ(problemas().toStdString(), "");
    const QStringList l = linhas();
    QStringList aberturas;
    // Skips the bar and the block letter: "|A001|0|" yields "001" and "|A990|3|" yields "990", so
    // just the opening and closing lines are kept. The first two belong to block 0 and are dropped
    // by mid(2, 17), which ends at 9001 and leaves 9990 out of the comparison. A closing line
    // counts itself and the opening, hence 2 for an empty block.
    for (const QString& x : l)
        if (x.mid(2, 3) == QLatin1String("001") || x.mid(2, 3) == QLatin1String("990")) aberturas << x;
    // The establishment opens blocks A and C; no freight nor communication: D001 "1" and D990 "2"; no
    // F120 and no consolidated regime: F and 1 empty; I always empty; without the 0145 switch block
    // P opens and closes empty.
    EXPECT_EQ(aberturas.mid(2, 17), (QStringList{"|A001|0|", "|A990|3|", "|C001|0|", "|C990|3|", "|D001|1|", "|D990|2|", "|F001|1|",
                                             "|F990|2|", "|I001|1|", "|I990|2|", "|M001|0|", "|M990|4|", "|P001|1|", "|P990|2|",
                                             "|1001|1|", "|1990|2|", "|9001|0|"}));
    EXPECT_FALSE(dados.contains("|0145|"));
    EXPECT_FALSE(dados.contains("|P010|"));
    EXPECT_EQ(janela->estado.cumulativoConsolidado, false);
    EXPECT_TRUE(janela->estado.execucaoPC);
    EXPECT_EQ(janela->parametros.Resultado,
              QStringLiteral("Arquivo gerado com sucesso... \n") + arquivo()
                  + QStringLiteral("\ncom : \nNotas de Venda = 0  R$ = 0,00\nNotas de Compra = 0  R$ = 0,00\n"
                                   "Itens de Cupom = 0  R$ = 0,00\nItens de NFC-e = 0  R$ = 0,00"));
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GeracaoPc, TheRegimeChoosesWhereTheDocumentsGo)
{
    // The city lookup is a replaceable global. The original is kept here and put back on the
    // test's last line, because other tests in the same process share it.
    const auto ibge = BuscaCidade_IBGE;
    BuscaCidade_IBGE = [](const QString& cidade, const QString& uf, const QString&) {
        return cidade == QLatin1String("SAO PAULO") && uf == QLatin1String("SP") ? QStringLiteral("3550308") : QString();
    };
    // The consolidated form needs both choices at once: incidence "2" and bookkeeping "2". The
    // other rows change one of the two and must fall back to the detailed blocks.
    const struct {
        const char *incidencia, *escrituracao;
        bool consolidado;
    } casos[] = {
        {"2 - ( L. Pres ) = Escr. c/ Incid. exclus. cumulativo", "2 - Regime de Compentencia - Consolidade", true},
        {"2 - ( L. Pres ) = Escr. c/ Incid. exclus. cumulativo", "1 - Regime de Caixa", false},
        {"2 - ( L. Pres ) = Escr. c/ Incid. exclus. cumulativo", "9 - Regime de Compentencia - Detalhada", false},
        {"1 - ( L. Real ) = Escr. c/ Incid. exclus. nao cumulativo", "2 - Regime de Compentencia - Consolidade", false},
        {"3 - Escr. c/ Incid. nao cumulativo e cumulativo", "2 - Regime de Compentencia - Consolidade", false},
    };
    for (const auto& c : casos) {
        // Each pass starts from a reopened window with its parameters filled in again, then
        // inserts the documents and overrides the two regime fields, so nothing chosen for the
        // previous case carries over.
        janela->Open_File();
        preenche(*janela);
        documentosDoMes();
        janela->parametros.cod_inc_trib = QLatin1String(c.incidencia);
        janela->parametros.cod_Ind_c_Escr = QLatin1String(c.escrituracao);
        gera();
        const QString caso = QLatin1String(c.incidencia).left(1) + QLatin1String(c.escrituracao).left(1);
        EXPECT_EQ(problemas().toStdString(), "") << caso.toStdString();
        EXPECT_EQ(janela->estado.cumulativoConsolidado, c.consolidado);
        QStringList codigos;
        // Section 1 is the text between the first two bars, so "|D001|0|" gives "D001".
        for (const QString& l : linhas()) codigos << l.section(QLatin1Char('|'), 1, 1);
        // Returns the codes of one block from its opening to its closing line, both included: with
        // D001 at index 40 and D990 at 45, mid(40, 6) is taken.
        const auto bloco = [&](const char* b) {
            const int i = int(codigos.indexOf(QLatin1String(b) + QStringLiteral("001")));
            const int f = int(codigos.indexOf(QLatin1String(b) + QStringLiteral("990")));
            return codigos.mid(i, f - i + 1);
        };
        // Freight always opens block D; the month's depreciation credit always opens block F.
        EXPECT_EQ(bloco("D").mid(0, 3), (QStringList{"D001", "D010", "D100"})) << caso.toStdString();
        EXPECT_EQ(bloco("F").mid(0, 3), (QStringList{"F001", "F010", "F120"})) << caso.toStdString();
        if (c.consolidado) {
            // Documents go to F550 and 1900; block C opens with "0" for the energy bill under the first C010.
            EXPECT_EQ(bloco("A"), (QStringList{"A001", "A990"}));
            EXPECT_TRUE(linhas().contains(QStringLiteral("|A001|1|")));
            EXPECT_EQ(bloco("C").mid(0, 3), (QStringList{"C001", "C010", "C500"}));
            EXPECT_TRUE(linhas().contains(QStringLiteral("|C001|0|")));
            EXPECT_FALSE(codigos.contains(QStringLiteral("C490")));
            // The coupon item and the note item share CST, CFOP and rates, yet the expected count
            // is two.
            EXPECT_EQ(bloco("F").count(QStringLiteral("F550")), 2);
            EXPECT_GE(bloco("1").count(QStringLiteral("1900")), 2);
            EXPECT_TRUE(linhas().contains(QStringLiteral("|1001|0|")));
        } else {
            EXPECT_EQ(bloco("A").mid(0, 2), (QStringList{"A001", "A010"}));
            EXPECT_TRUE(bloco("C").contains(QStringLiteral("C490")));
            EXPECT_FALSE(codigos.contains(QStringLiteral("F550")));
            // Block 1 holds only the credits followed with a balance left to carry (1100/1500).
            QStringList semControle = bloco("1");
            // Every 1100 and 1500 is taken out whatever their number, so the comparison proves
            // that nothing else stands between 1001 and 1990.
            semControle.removeAll(QStringLiteral("1100"));
            semControle.removeAll(QStringLiteral("1500"));
            EXPECT_EQ(semControle, (QStringList{"1001", "1990"}));
        }
    }
    BuscaCidade_IBGE = ibge;
}

TEST_F(GeracaoPc, The0145SwitchWritesBlockP)
{
    gera(false, true);
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(janela->estado.gera0145);
    const QStringList l = linhas();
    EXPECT_EQ(l.value(5), QStringLiteral("|0145|1|0|0|0||"));
    // indexOf gives -1 when the line is missing, and the assertion then stops the test before the
    // slice is taken. Block P has six lines, as P990 says, so p + 6 must already be the opening of
    // block 1.
    const int p = int(l.indexOf(QStringLiteral("|P001|0|")));
    ASSERT_GT(p, 0);
    EXPECT_EQ(l.mid(p, 6), (QStringList{"|P001|0|", "|P010|11222333000181|", "|P100|01012025|31012025|0|99999999|0|0|0|0|0|||",
                                        "|P199||9|", "|P200|012025|0|0|0|0|299101|", "|P990|6|"}));
    EXPECT_EQ(l.value(p + 6), QStringLiteral("|1001|1|"));
}

TEST_F(GeracaoPc, TheGridViewWritesNothingAndOffersNothing)
{
    antigo();
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    // The staged lines are counted before the run, so the check after it shows that the grid view
    // left no rows behind in the table.
    const QStringList antes = linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO"));
    ScriptedDialogs d;
    // The grid window is the one dialog scripted. The accountant's address is filled in, so its
    // absence cannot be the reason why no offer appears.
    d.expect(QString()).inspect([](QDialog& w) {
        EXPECT_EQ(w.objectName(), QStringLiteral("FrmEFD_PC_Txt"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    }).reject();
    gera(true);
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO")), antes);
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());
    EXPECT_EQ(janela->registros.tblB_0200.IndexFieldNames(), QStringLiteral("desc_item"));
}

TEST_F(GeracaoPc, ARefusedCritiqueAFailingWriterOrAStopLeaveTheEarlierFile)
{
    // The critique finds problems: nothing is written.
    antigo();
    // The hook stands in for the window's critique. Returning false ends the run before the file
    // is touched, with no dialog and an empty result text.
    janela->critica = [] { return false; };
    gera();
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());

    // A writer fails halfway: the user reads why; no file, no message of success, no offer.
    janela->critica = nullptr;
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    // Replaces just the writer of block A. The driver catches the exception and shows its text
    // after "O arquivo não foi gerado: ", so the message must be one a user can read.
    janela->escritores.blocoA = [](vk::sped::EscritorEfd&) { throw std::runtime_error("Falha de leitura dos documentos de serviço."); };
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado: Falha de leitura dos documentos de serviço.")).click(QStringLiteral("Fechar"));
        gera();
    }
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    // The run's result says why, for the window's memo: never a success.
    EXPECT_TRUE(janela->parametros.Resultado.startsWith(QString::fromUtf8("O arquivo não foi gerado"))) << janela->parametros.Resultado.toStdString();
    EXPECT_FALSE(janela->isVisible());

    // "Cancelar" during the file: the stop reaches the caller, the earlier file stays.
    janela->escritores = vk::efd::escritoresDocumentos();
    janela->Open_File();
    preenche(*janela);
    int passos = 0;
    // The hook's return value decides whether the run goes on. Only calls in mode 'C' are counted:
    // the third takes the picture while the strip is visible, the first four return true, and the
    // fifth returns false, which stops the run.
    janela->progresso = [&](QChar modo, int, int) {
        if (modo != QLatin1Char('C')) return true;
        if (++passos == 3) {
            EXPECT_TRUE(janela->isVisible());
            janela->faixa->lblLin->setText(QStringLiteral("Linhas processadas: 3"));
            salvaNaTela(*janela, QStringLiteral("FrmEFD_PC_Txt_faixa"));
        }
        return passos < 5;
    };
    // Unlike a failing writer, a stop is not turned into a message: it leaves GeraFile_PC_PVA as
    // an exception, and the window must still be hidden on the way out.
    EXPECT_THROW(gera(), vk::sped::ExecucaoCancelada);
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivo()).fileName()}); // no temporary left
}

TEST_F(GeracaoPc, TheUnitQuestionAndTheOfferToTheAccountantAnsweredAgainstAServer)
{
    const QString conta = QStringLiteral("loja@teste.com.br"), senha = QStringLiteral("s3nha:secreta");
    // The server is started before the settings are written because its port is known only then.
    // It is given the same account and password that the program will read from its settings.
    SmtpSink sink(conta, senha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("127.0.0.1"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), conta);
    gravaSenhaEmail(senha);
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), QString::number(sink.port()));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    // A unit without a name makes the run ask for one. The answer typed below must come out in the
    // file's 0190 line.
    janela->registros.tblB_0190.AppendRecord({QStringLiteral("CX12"), QString()});

    // The dialogs open inside gera(), which does not return until they are answered, so the whole
    // conversation is scripted beforehand in the order of the run: unit name, offer, sending
    // window, confirmation.
    ScriptedDialogs d;
    d.expect(QStringLiteral("Apelido: CX12")).inspect([](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Informe o nome da unidade de medida"));
        salvaNaTela(w, QStringLiteral("unidade_medida"));
    }).fill(QStringLiteral("edtTexto"), QStringLiteral("CAIXA COM 12")).click(QStringLiteral("OK"));
    d.expect(QStringLiteral("Enviar email do arquivo: Efd_PC_Pva_11222333000181_01012025_31012025.txt"))
        .expect(QString::fromUtf8("para endereço: contador@exemplo.com.br"))
        .click(QStringLiteral("Confirma"));
    d.expect(QStringLiteral("Envio de eMail")).click(QStringLiteral("btnEnviar"));
    d.expect(QStringLiteral("Email enviado com sucesso para contador@exemplo.com.br")).click(QStringLiteral("Fechar"));
    gera();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(linhas().contains(QStringLiteral("|0190|CX12|CAIXA COM 12|")));
    const QStringList msgs = sink.waitForMessages(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].contains(QString::fromUtf8("subject=Envio do arquivo do Sped Contribuições"))) << msgs[0].toStdString();
    // The attachment is compared with the file on disk byte for byte, so sending must not change
    // its line ends or encoding.
    EXPECT_EQ(sink.attachment(1, QFileInfo(arquivo()).fileName()), dados);
}

// Characters that could form a path or are not allowed in a file name are dropped, not replaced:
// "../../tmp/x" becomes "tmpx" and "C:\Sped\" becomes "CSped". Spaces and underscores stay. The
// CNPJ is reduced to its digits and the dates are written day, month, year.
TEST(GeracaoPcNomes, TheAdditionalTextNamesTheFileNeverAFolder)
{
    ParametrosEscrita p;
    p.CnpjEmpresa = QStringLiteral("11.222.333/0001-81");
    p.DataInicial = QDate(2025, 1, 1);
    p.DataFinal = QDate(2025, 1, 31);
    const struct {
        const char *texto, *nome;
    } casos[] = {
        {"", "Efd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"Loja 2_", "Loja 2_Efd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"../../tmp/x", "tmpxEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"C:\\Sped\\", "CSpedEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"a|b*?<>\"c", "abcEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
    };
    for (const auto& c : casos) {
        p.TextoAdicional = QString::fromUtf8(c.texto);
        EXPECT_EQ(vk::efd::nomeArquivoContribuicoes(p), QLatin1String(c.nome)) << c.texto;
    }
}

// Each call of soma adds an amount and counts one document: 1234.56 and 0.5 give two notes and
// 1.235,06. The number format is passed in by the caller, so the test does not depend on the
// machine's locale.
TEST(GeracaoPcNomes, TheClosingMessageReadsAmountsAsMoneyIsRead)
{
    EstadoEscrita s;
    s.notasVenda.soma(vk::Decimal::parse(QStringLiteral("1234.56")));
    s.notasVenda.soma(vk::Decimal::parse(QStringLiteral("0.5")));
    s.itensNfce.soma(vk::Decimal(17));
    const vk::ui::NumberFormat br{QLatin1Char(','), QLatin1Char('.')};
    EXPECT_EQ(vk::efd::mensagemFinalContribuicoes(s, QStringLiteral("/x/a.txt"),
                                                  [&br](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, br); }),
              QStringLiteral("Arquivo gerado com sucesso... \n/x/a.txt\ncom : \nNotas de Venda = 2  R$ = 1.235,06\n"
                             "Notas de Compra = 0  R$ = 0,00\nItens de Cupom = 0  R$ = 0,00\nItens de NFC-e = 1  R$ = 17,00"));
}

TEST_F(GeracaoPc, AFirstRunFromTheGenerationWindowWritesTheFileInTheDataFolder)
{
    // The installation's defaults: no folder, no accountant address, no setting written here.
    janela.reset();
    const auto ibge = BuscaCidade_IBGE; // the city table the program loads at start
    BuscaCidade_IBGE = [](const QString&, const QString&, const QString&) { return QStringLiteral("3523909"); };
    TFrmEFDGerarPisCofins j(ctx(), *sped);
    j.edtMes->setCurrentIndex(0);
    j.edtAno->setValue(2025);
    // The predominant activity has no default and 0000 requires it: the run names it, writes nothing.
    {
        // This local list hides the fixture's problemas() inside the block. After the block the
        // name means the structure checker again.
        QStringList problemas;
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("Críticas")).inspect([&](QDialog&) {
            // The critique table is read while its dialog is still open, through the writer window
            // that the generation window holds for this run.
            vk::db::MemTable& c = j.escritor()->registros.tblCriticas;
            for (c.First(); !c.Eof(); c.Next()) problemas << c.FieldByName(QStringLiteral("problema")).AsString();
        }).click(QStringLiteral("Fechar"));
        j.gera();
        // Nor have the accountant (0100) and the regime (0110), both mandatory.
        EXPECT_EQ(problemas, (QStringList{QString::fromUtf8("Atividade predominante não informada nas configurações do SPED "
                                                            "(registro 0000, campo IND_ATIV)."),
                                          QString::fromUtf8("Contabilista não informado nas configurações do SPED (registro 0100): "
                                                            "falta nome, CPF, CRC."),
                                          QString::fromUtf8("Regime do SPED (registro 0110) incompleto: falta incidência tributária, "
                                                            "tipo de contribuição.")}));
    }
    EXPECT_FALSE(j.memoRes->toPlainText().contains(QStringLiteral("Arquivo gerado com sucesso")));
    // Chosen in the settings, as the user does after reading it: the file is written.
    for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"s_p_c_Ind_ativ", "2 - Atividade de Comercio"}, {"s_p_c_nomeCtb", "MARIA CONTADORA"}, {"s_p_c_CpfCtb", "52998224725"},
             {"s_p_c_CrcCtb", "1SP123456"}, {"s_p_c_cod_inc_trib", "2 - Regime cumulativo"}, {"s_p_c_cod_tipo_contr", "1 - Aliquota basica"},
             {"s_p_c_cod_Ind_c_Escr", "9 - Regime de competencia, escrituracao detalhada"}})
        configGeral->Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v));
    // The same window runs again, so a refused critique must leave it able to start over and to
    // read the settings just written.
    j.gera();
    const QString texto = j.memoRes->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Arquivo gerado com sucesso... "))) << texto.toStdString();
    // The path follows the success line; the cumulative regime first says what stays out.
    EXPECT_TRUE(texto.contains(QStringLiteral("Fora do arquivo: as notas de compra"))) << texto.toStdString();
    const QStringList linhasMemo = texto.split(QLatin1Char('\n'));
    // The path is the line after the exact success line. If that line were missing, indexOf would
    // give -1 and the memo's first line would be taken, which the data folder check then rejects.
    const QString caminho = linhasMemo.value(linhasMemo.indexOf(QStringLiteral("Arquivo gerado com sucesso... ")) + 1);
    EXPECT_TRUE(caminho.startsWith(vk::os::dataFolder())) << caminho.toStdString();
    // Read directly instead of through gera(), since this file lies in the data folder and not in
    // pasta(). The checker works on dados, so it has to be set first.
    dados = le(caminho);
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(texto.contains(QStringLiteral("Notas de Venda = 0  R$ = 0,00")));
    EXPECT_TRUE(j.btnGerar->isEnabled());
    BuscaCidade_IBGE = ibge;
}
