// The CT-e list: a print that numbers, stages, sends through the own emitter's stand-in and keeps
// the key it built, with nothing left staged; a first print closed unsent keeping its number; the
// deletion after the cancellation (never sent: number back; confirmed: after its justification,
// number kept; refused or with a received instalment: everything kept); the PDF opened only
// inside the emitter's folders from a key that checks; the slips of a FOB CT-e's open titles.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "ListaCteFixture.h"
#include "ProcessoEmissor.h"

#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <fiscal/cte/frmCTE.h>
#include <fiscal/cte/frmCTE_2G.h>
#include <platform/ui/DataGrid.h>
#include <schema/AtualizacaoDados.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QToolButton>

namespace {

using vk::test::kCnpjEmitente;

class ListaCte : public vk::test::ListaCteFixture {
protected:
    void SetUp() override
    {
        ListaCteFixture::SetUp();
        if (HasFatalFailure()) return;
        relogio.m_agora = QDateTime(QDate(2026, 12, 10), QTime(10, 20, 30));
        sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'REMETENTE LTDA')"));
        sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (8, 'DESTINO SA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        lista.reset();
        vk::test::nfe::paraProcessoEmissor(processo, roteiro);
        TfrmCTE::temBancoAtivo = nullptr;
        TfrmCTE::emiteBoletos = nullptr;
        ListaCteFixture::TearDown();
    }
    // The list, shown, with the emitter window run as its activation and timers would run it.
    TfrmCTE& abre()
    {
        lista = std::make_unique<TfrmCTE>(contexto());
        lista->relogio = &relogio;
        lista->pastaPrograma = folder() + QStringLiteral("/prog");
        lista->abreArquivo = [this](const QString& a) {
            abertos << a;
            return true;
        };
        lista->rodaEmissor = [this](TfrmCTE_2G& janela) {
            vk::cte::EmissorTransporte& e = janela.emissor();
            e.ativa();
            janela.comandos().CteEletronico();
            e.reabreGrades();
            for (int i = 0; i < 500 && estado(numeroEnviado()) < 2; ++i) {
                e.TimerNotaTimer();
                QThread::msleep(10);
            }
        };
        lista->show();
        return *lista;
    }
    int numeroEnviado() { return lista->registro().tblNotas.FieldByName(QStringLiteral("nro_not")).AsString().toInt(); }
    int estado(int numero)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n AND MODELO_CTE = 57"), {{QStringLiteral("n"), numero}})
            .value(QStringLiteral("STATUS_CTE"))
            .toInt();
    }
    void seleciona(int codigo)
    {
        lista->reabre(codigo);
        ASSERT_EQ(lista->codigoAtual(), codigo);
    }
    QString cte(int codigo)
    {
        return linhas(QStringLiteral("SELECT NRO_NOTA_CTE, CTE_IMP, COALESCE(CHAVE_CTE, '-') FROM CTE WHERE NRO_CTE = %1").arg(codigo)).value(0);
    }
    void iniciaEmissor()
    {
        roteiro = folder() + QStringLiteral("/roteiro.txt");
        relogio.aoEsperar = [](int, int) { QThread::msleep(20); }; // the stand-in answers in its own time
        vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiro);
    }
    // A DANFECTE row of number 1 in a state, with a key.
    void danfe(int numero, int estadoCte, const QString& chave)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", QString::number(numero), "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", "57",
                                                         "STATUS_CTE", QString::number(estadoCte), "DES_STATUS_CTE", "CONFIRMADA", "CHAVE_CTE", chave,
                                                         "NPROTOCOLO", "143000"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    int repostos() { return valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO WHERE TIPO_NOTA = 'CTE'")).toInt(); }
    int linhasDoCte(int codigo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM CTE WHERE NRO_CTE = %1").arg(codigo)).toInt() +
               valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM WHERE NRO_CTE = %1").arg(codigo)).toInt();
    }

    vk::nfe::RelogioTeste relogio;
    std::unique_ptr<TfrmCTE> lista;
    std::unique_ptr<QProcess> processo;
    QString roteiro;
    QStringList abertos;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ListaCte, APrintNumbersSendsKeepsTheKeyAndTheCancelledCteIsDeletedKeepingItsNumber)
{
    iniciaEmissor();
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("resultado.cancelcte"), QStringLiteral("135"));
    const int codigo = salva(), outro = salva();
    // Another document staged meanwhile is left alone.
    ASSERT_TRUE(vk::cte::NumeraCte(contexto(), *funcoes, outro));
    const vk::cte::CteEncenado deOutro = vk::cte::EncenaCte(contexto(), outro, QString());
    ASSERT_TRUE(deOutro);
    const int linhasDoOutro = totalEncenado();
    TfrmCTE& l = abre();
    seleciona(codigo);
    l.BtnImprimeClick();
    EXPECT_GE(estado(2), 2);
    const QString linha = cte(codigo);
    ASSERT_TRUE(linha.startsWith(QStringLiteral("2|T|"))) << linha.toStdString();
    const QString chave = linha.mid(4);
    // The key the emitter built: state, year and month, CNPJ, model, series, number, and its
    // modulus-11 digit checked by the test's own routine.
    EXPECT_TRUE(vk::test::nfe::chaveValida(chave)) << chave.toStdString();
    EXPECT_EQ(chave.left(25), QStringLiteral("43") + QStringLiteral("2612") + kCnpjEmitente + QStringLiteral("57") + QStringLiteral("001"));
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000002"));
    EXPECT_EQ(totalEncenado(), linhasDoOutro);
    EXPECT_TRUE(l.chkImpresso->isChecked());
    EXPECT_EQ(l.registro().tblNotas.Active() ? l.registro().tblNotas.RecordCount() : 0, 0);

    // Deleted after a cancellation with its justification: the number is not given back.
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ") + QString::number(codigo)).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Frete em duplicidade")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Cancelado com Sucesso")).accept();
    dialogs.expect(QString::fromUtf8("Imprimir cópia cancelada ?")).click(QString::fromUtf8("Não"));
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(2), 6);
    EXPECT_EQ(linhasDoCte(codigo), 0);
    EXPECT_TRUE(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR FROM CONTASARECEBER WHERE NUMERO_OP = '%1'").arg(codigo)).isEmpty());
    EXPECT_EQ(repostos(), 0);
}

// A CT-e sent but never confirmed that the cancellation finds authorised and cancels keeps its
// number: the state deciding it is read after the cancellation.
TEST_F(ListaCte, ASentCteTheCancellationFindsAuthorisedKeepsItsNumber)
{
    iniciaEmissor();
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("resultado.cancelcte"), QStringLiteral("135"));
    const int codigo = salva();
    TfrmCTE& l = abre();
    seleciona(codigo);
    l.BtnImprimeClick();
    ASSERT_GE(estado(1), 2);
    // As a document sent whose answer never came back.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 1"), QStringLiteral("NRO_CTE = 1 AND MODELO_CTE = 57"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ") + QString::number(codigo)).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Frete em duplicidade")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Cancelado com Sucesso")).accept();
    dialogs.expect(QString::fromUtf8("Imprimir cópia cancelada ?")).click(QString::fromUtf8("Não"));
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(1), 6);
    EXPECT_EQ(linhasDoCte(codigo), 0);
    EXPECT_EQ(repostos(), 0);
}

TEST_F(ListaCte, AFirstPrintClosedUnsentKeepsItsNumberAndANeverSentCteGivesItBack)
{
    const int codigo = salva();
    TfrmCTE& l = abre();
    l.rodaEmissor = [](TfrmCTE_2G&) {}; // the emitter window closed without sending
    seleciona(codigo);
    l.BtnImprimeClick();
    EXPECT_EQ(cte(codigo), QStringLiteral("1|F|-"));
    EXPECT_EQ(totalEncenado(), 0);
    l.BtnImprimeClick();
    EXPECT_EQ(cte(codigo), QStringLiteral("1|F|-"));
    EXPECT_EQ(totalEncenado(), 0);

    // A received instalment keeps it, before anything is asked of the emitter.
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAG, TIPO_OP, NUMERO_OP) VALUES (7, '%1', 1, 10, 'CTE', '%1')")
            .arg(codigo));
    ASSERT_TRUE(receber->dtmReceberCommit());
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ")).click(QStringLiteral("Confirma"));
    dialogs.expect(vk::cte::kCteComParcelaRecebida).accept();
    l.btnDeleteClick();
    EXPECT_EQ(linhasDoCte(codigo), 9);
    rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
    ASSERT_TRUE(receber->dtmReceberCommit());

    // Answered No: nothing.
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ")).click(QStringLiteral("Cancela"));
    l.btnDeleteClick();
    EXPECT_EQ(linhasDoCte(codigo), 9);

    // Never sent: no justification, the number back, titles, lines and row gone.
    const QStringList caixaAntes = lancamentos();
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("CTE: não localizada no arquivo")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoCte(codigo), 0);
    EXPECT_TRUE(titulos().isEmpty());
    EXPECT_EQ(repostos(), 1);
    EXPECT_EQ(lancamentos().size(), caixaAntes.size() + 1); // the reversal of its desk entry
    // The number goes to the next CT-e printed.
    const int proximo = salva();
    seleciona(proximo);
    l.BtnImprimeClick();
    EXPECT_EQ(cte(proximo), QStringLiteral("1|F|-"));
}

// A staging the authority would refuse (the recipient inactive) stops the print with its message:
// the CT-e keeps the number it drew, nothing is staged and the emitter is not run.
TEST_F(ListaCte, APrintWhoseStagingIsRefusedTellsWhyAndSendsNothing)
{
    const int codigo = salva();
    rec(QStringLiteral("UPDATE CLIENTES SET ATIVO = 'I' WHERE CODIGO = 8"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmCTE& l = abre();
    bool rodou = false;
    l.rodaEmissor = [&](TfrmCTE_2G&) { rodou = true; };
    seleciona(codigo);
    dialogs.expect(QString::fromUtf8("Cliente 8 (destinatário) não localizado ou inativo: o documento não foi enviado.")).accept();
    l.BtnImprimeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(rodou);
    EXPECT_EQ(cte(codigo), QStringLiteral("1|F|-"));
    EXPECT_EQ(totalEncenado(), 0);
    EXPECT_EQ(l.registro().tblNotas.Active() ? l.registro().tblNotas.RecordCount() : 0, 0);
}

TEST_F(ListaCte, ARefusedCancellationLeavesTheCteItsTitlesAndItsEntries)
{
    const int codigo = salva();
    ASSERT_TRUE(vk::cte::NumeraCte(contexto(), *funcoes, codigo));
    danfe(1, 2, vk::test::nfe::kChaveCte);
    TfrmCTE& l = abre();
    seleciona(codigo);
    const QStringList caixa = lancamentos(), contas = titulos();
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ")).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("curta demais")).click(QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8("Justificativa não informada, ou descrição inferior a 15 digitos")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoCte(codigo), 9);
    EXPECT_EQ(lancamentos(), caixa);
    EXPECT_EQ(titulos(), contas);
    EXPECT_EQ(estado(1), 2);
    EXPECT_EQ(repostos(), 0);
}

// A CT-e cancelled at the authority whose deletion did not finish (a failed commit, a process
// killed) is deleted again from the list, its number kept.
TEST_F(ListaCte, ACancelledCteLeftBehindIsDeletedAgainKeepingItsNumber)
{
    const int codigo = salva();
    ASSERT_TRUE(vk::cte::NumeraCte(contexto(), *funcoes, codigo));
    danfe(1, 6, vk::test::nfe::kChaveCte);
    TfrmCTE& l = abre();
    seleciona(codigo);
    dialogs.expect(QString::fromUtf8("Eliminar CTE Nº ")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("ja Cancelado com Sucesso")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoCte(codigo), 0);
    EXPECT_TRUE(titulos().isEmpty());
    EXPECT_EQ(repostos(), 0);
}

TEST_F(ListaCte, TheConsultAsksTheEmitterOnlyForANumberedCteAndKeepsItsAnswer)
{
    const int codigo = salva();
    TfrmCTE& l = abre();
    seleciona(codigo);
    l.btnConsultaNFEClick(); // never printed: nothing asked
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).entryList(QDir::Files).isEmpty());
    ASSERT_TRUE(vk::cte::NumeraCte(contexto(), *funcoes, codigo));
    l.reabre();
    danfe(1, 1, vk::test::nfe::kChaveCte);
    QFile r(com + QStringLiteral("-resp/resp-consultacte001000001#") + kCnpjEmitente + QStringLiteral(".txt"));
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write("RESULTADO=100\r\nMENSAGEM=Autorizado o uso do CT-e\r\n");
    r.close();
    dialogs.expect(QStringLiteral("Autorizado o uso do CT-e")).accept();
    l.btnConsultaNFEClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QFile::exists(com + QStringLiteral("-fil/consultacte001000001#") + kCnpjEmitente + QStringLiteral(".txt")));
    EXPECT_GE(estado(1), 2); // the emitter's answer kept in DANFECTE
}

TEST_F(ListaCte, ThePdfOpensOnlyAPdfInsideTheEmittersFoldersFromAKeyThatChecks)
{
    const int codigo = salva();
    TfrmCTE& l = abre();
    seleciona(codigo);
    // Never printed: nothing asked, nothing shown.
    l.btnPdfClick();
    EXPECT_TRUE(abertos.isEmpty());
    ASSERT_TRUE(vk::cte::NumeraCte(contexto(), *funcoes, codigo));
    l.reabre();
    dialogs.expect(QString::fromUtf8("Nota fiscal não localizada no arquivo de DANFES")).accept();
    l.btnPdfClick();
    EXPECT_EQ(dialogs.pending(), 0);

    const QString pastaPdf = folder() + QStringLiteral("/pdf/");
    QDir().mkpath(pastaPdf);
    QDir().mkpath(folder() + QStringLiteral("/fora"));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_BD_PDF_NFE = :p"), QStringLiteral("1 = 1"), {{QStringLiteral("p"), pastaPdf}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    danfe(1, 2, vk::test::nfe::kChaveCte);
    const auto arquivo = [](const QString& caminho) {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    };
    struct Caso {
        const char* nome;
        QString caminho; // the file the reply names (created)
        bool aberto;
    };
    const Caso casos[] = {
        {"in the communication folder", com + QStringLiteral("-danfes/cte1.pdf"), true},
        {"in the PDF folder", pastaPdf + QStringLiteral("cte1.pdf"), true},
        {"outside the folders", folder() + QStringLiteral("/fora/cte1.pdf"), false},
        {"climbing out of the folder", com + QStringLiteral("../fora/cte1.pdf"), false},
        {"not a PDF", pastaPdf + QStringLiteral("cte1.sh"), false},
    };
    const QString resposta = com + QStringLiteral("-resp/resp-pdfcte001000001#") + kCnpjEmitente + QStringLiteral(".txt");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        abertos.clear();
        QDir().mkpath(QFileInfo(k.caminho).absolutePath());
        arquivo(k.caminho);
        QFile r(resposta);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(("OK: Arquivo gerado: " + k.caminho + "\r\n").toUtf8());
        r.close();
        if (!k.aberto) dialogs.expect(QString::fromUtf8("Arquivo não localizado")).accept();
        l.btnPdfClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(abertos, k.aberto ? QStringList{k.caminho} : QStringList());
        EXPECT_FALSE(QFile::exists(resposta));
    }
    // No reply in 100 rounds of 500 ms.
    const qint64 antes = relogio.msVirtuais;
    dialogs.expect(QString::fromUtf8("Arquivo de retorno não localizado")).accept();
    l.btnPdfClick();
    EXPECT_GE(relogio.msVirtuais - antes, 50000);
    // A stored key that does not check is never put into a command.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("CHAVE_CTE = :k"), QStringLiteral("NRO_CTE = 1"),
                        {{QStringLiteral("k"), QStringLiteral("43240411222333000181570010000003211123456780\" x")}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    QFile::remove(com + QStringLiteral("path_pdf_cte_ent.txt"));
    dialogs.expect(QString::fromUtf8("Chave do documento inválida, o PDF não foi pedido ao emissor.")).accept();
    l.btnPdfClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(QFile::exists(com + QStringLiteral("path_pdf_cte_ent.txt")));
}

TEST_F(ListaCte, TheSlipsOfAFobCteGoToTheDirectIssueOfItsFirstOpenTitle)
{
    QStringList emitidos;
    {
        TfrmCTE& semBanco = abre();
        EXPECT_FALSE(semBanco.btnBoletos->isVisible()); // no slip issue installed
    }
    TfrmCTE::temBancoAtivo = [](const Contexto&) { return true; };
    TfrmCTE::emiteBoletos = [&](const Contexto&, int cliente, int operacao, const QString& titulo, const QString& tipo, const QString& modo) {
        emitidos << QStringLiteral("%1|%2|%3|%4|%5").arg(cliente).arg(operacao).arg(titulo, tipo, modo);
    };
    const int cif = salva(0), fob = salva(1);
    TfrmCTE& l = abre();
    EXPECT_TRUE(l.btnBoletos->isVisible());
    seleciona(cif);
    l.btnBoletosClick();
    EXPECT_TRUE(emitidos.isEmpty());
    seleciona(fob);
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
    l.btnBoletosClick();
    EXPECT_TRUE(emitidos.isEmpty());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    l.btnBoletosClick();
    EXPECT_EQ(emitidos, QStringList{QStringLiteral("7|%1|%1|CTE|NULA").arg(fob)});
    // Every title received: nothing issued.
    rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    l.btnBoletosClick();
    EXPECT_EQ(emitidos.size(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ListaCte, TheListShowsItsComputedColumnsAndOrdersBySavedOrders)
{
    const int a = salva(1);
    const int b = salva(0);
    sql(QStringLiteral("UPDATE CTE SET COD_REMET = 8, COD_DESTI = 7 WHERE NRO_CTE = %1").arg(b));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // as the data update writes them
    TfrmCTE& l = abre();
    seleciona(a);
    const auto& m = l.gridCte->dataSetModel();
    const int r = l.gridCte->currentRecordRow();
    EXPECT_EQ(m.value(r, QStringLiteral("REMETENTE")).toString(), QStringLiteral("REMETENTE LTDA"));
    EXPECT_EQ(m.value(r, QStringLiteral("FORMAPGTO")).toString(), QStringLiteral("1 - FOB - a pagar"));
    EXPECT_EQ(m.value(r, QStringLiteral("NOMETOMADOR")).toString(), QStringLiteral("0 - Remetente"));
    EXPECT_EQ(m.value(r, QStringLiteral("TIPOCTE")).toString(), QStringLiteral("0 - CT-e Normal"));
    EXPECT_EQ(m.value(r, QStringLiteral("NOMEMOTORISTA")).toString(), QStringLiteral("JOAO MOTORISTA"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtVLR_TOT"))->text(), QStringLiteral("100,00"));
    EXPECT_EQ(l.gridNota->dataSetModel().rowCount(), 2);
    EXPECT_EQ(l.gridVeiculos->dataSetModel().rowCount(), 3);
    EXPECT_EQ(l.gridParcelas->dataSetModel().rowCount(), 3);
    // The saved order "Nome do Remetente" of the form key "frmCte".
    const int i = l.edtOrdem->findText(QStringLiteral("Nome do Remetente"));
    ASSERT_GE(i, 0);
    l.edtOrdem->setCurrentIndex(i);
    emit l.edtOrdem->activated(i);
    l.reabre();
    EXPECT_EQ(m.value(0, QStringLiteral("REMETENTE")).toString(), QStringLiteral("DESTINO SA"));
    EXPECT_EQ(m.value(1, QStringLiteral("REMETENTE")).toString(), QStringLiteral("REMETENTE LTDA"));
    // Every saved filter of the list, as the data update writes them.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_FILTRO, TIPO_DADO, VAR_FILTRO FROM MENU_GRID_RAPIDO_FILTROS WHERE NOME_FORM = 'frmcte' ORDER BY NOME_FILTRO")),
              (QStringList{"CIF / FOB|I = Integer|c.for_pag", "Cidade final|A = String|c.cid_fim", "Cidade inicial|A = String|c.cid_ini",
                           "Data de emissão|D = Data|c.data_emi", "Destinatário|I = Integer|c.cod_Desti", "Nome do Motorista|A = String|NOMEMOTORISTA",
                           "Nota Cte|I = Integer|c.NRO_NOTA_CTE", "Quem paga|I = Integer|c.quem_paga", "Remetente|I = Integer|c.cod_Remet",
                           "Tomador|I = Integer|c.tomador"}));
}

// With stock per company the CT-e's company shows on "Dados" by its name with its CNPJ beside it;
// without, neither shows.
TEST_F(ListaCte, TheCompanyShowsByNameWithItsCnpjOnlyWithStockPerCompany)
{
    const int a = salva(1);
    sql(QStringLiteral("UPDATE CTE SET COD_EMP = 2, CHAVE_CTE = '%2' WHERE NRO_CTE = %1").arg(a).arg(vk::test::nfe::kChaveCte));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        vk::test::DadosDoTeste dados{gerencia.get()};
        vk::dados::executaSql(*gerencia, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ) VALUES (2, 'FILIAL CENTRO', '98.765.432/0001-10')"), {});
    }
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    struct Caso {
        const char* ajuste;
        bool visivel;
        const char* nome;
        const char* cnpj;
    } casos[] = {{"NAO", false, "2", ""}, {"SIM", true, "FILIAL CENTRO", "CNPJ: 98.765.432/0001-10"}};
    for (const Caso& c : casos) {
        ajuste(QStringLiteral("chkCtrl_x_Estoque"), QLatin1String(c.ajuste));
        TfrmCTE& l = abre();
        seleciona(a);
        l.Page->setCurrentWidget(l.tabDados);
        auto* empresa = l.findChild<QLineEdit*>(QStringLiteral("edtCOD_EMP"));
        ASSERT_NE(empresa, nullptr);
        EXPECT_EQ(empresa->isVisible(), c.visivel) << c.ajuste;
        EXPECT_EQ(l.lblCnpjEmpresa->isVisible(), c.visivel) << c.ajuste;
        EXPECT_EQ(empresa->text(), QLatin1String(c.nome)) << c.ajuste;
        EXPECT_EQ(l.lblCnpjEmpresa->text(), QLatin1String(c.cnpj)) << c.ajuste;
        if (c.visivel) {
            const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
            QDir().mkpath(pasta);
            l.resize(1366, 768);
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(l.grab().save(pasta + QStringLiteral("/frmCTE_dados_empresa.png")));
            // Every shown box clears every caption and holds its whole text.
            const QList<QLabel*> rotulos = l.tabDados->findChildren<QLabel*>();
            for (QLineEdit* e : l.tabDados->findChildren<QLineEdit*>()) {
                if (!e->isVisible()) continue;
                for (QLabel* r : rotulos)
                    if (r->isVisible())
                        EXPECT_FALSE(e->geometry().intersects(r->geometry()))
                            << e->objectName().toStdString() << " over \"" << r->text().toStdString() << "\"";
                EXPECT_LT(e->fontMetrics().horizontalAdvance(e->text()), e->width() - 8) << e->objectName().toStdString();
            }
            EXPECT_FALSE(l.lblCnpjEmpresa->geometry().intersects(empresa->geometry()));
            EXPECT_LE(l.lblCnpjEmpresa->geometry().right(), l.tabDados->width());
        }
    }
}

} // namespace
