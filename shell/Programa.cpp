#include "Programa.h"

#include "GanchosObrigatorios.h"

#include "AcaoAtualizacaoWeb.h"
#include "AcaoNfe.h"
#include "AcaoSped.h"
#include "AcaoCaixas.h"
#include "AcaoFrenteCaixa.h"
#include "AcaoLojasRede.h"
#include "AcaoTef.h"
#include "AcaoReceber.h"
#include "AcaoRelatoriosReceber.h"
#include "AcaoCaixaDiario.h"
#include "AcaoConfigEfd.h"
#include "AcaoPedidos.h"

#include "DireitosMenu.h"
#include "Instalacao.h"
#include "MenuPrincipal.h"
#include "TarefasDoPrograma.h"
#include "frmCreateFileVorlen.h"
#include "frmEmpresa.h"
#include "frmLocalBancos.h"
#include "frmLogin.h"
#include "frmPathRegGerencia.h"
#include "frmPrimeiroUso.h"
#include "frmPrincipal.h"
#include "frmSenha.h"
#include "frmSplash.h"

#include <fiscal/cte/ComandosCte.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/negocio/TabelasIbge.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/Aviso.h>
#include <integration/nfse/frmVendasPostUrl.h>
#include <integration/update/rules/TrocaPrograma.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmGerencia.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmNFE.h>
#include <data/frmPathIB.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <pos/counter/LibTimerBalanca.h>
#include <pos/counter/frmFrenteBD.h>
#include <platform/db/TwoPhase.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <registers/products/PedidoTroca.h>
#include <configuracao/frmConfigGeral.h>
#include <platform/db/DbError.h>
#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>
#include <platform/ui/ModalDoor.h>
#include <registers/products/frmMercadorias_Cadastros_Ajustes.h>
#include <schema/AtualizacaoDados.h>
#include <schema/MarcaEstrutura.h>
#include <schema/Structure.h>
#include <schema/toolbox/ManutencaoTributos.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDate>
#include <QDateTime>
#include <QDebug>

namespace vk::shell {

OpcoesPrograma OpcoesDoAmbiente(bool smoke)
{
    OpcoesPrograma o;
    o.smoke = smoke;
    o.usuario = qEnvironmentVariable("VORLEN_USER");
    o.senha = qEnvironmentVariable("VORLEN_PASSWORD");
    o.empresa = qEnvironmentVariable("VORLEN_EMPRESA", QStringLiteral("Empresa"));
    return o;
}

ProgramaVorlen::ProgramaVorlen() = default;

ProgramaVorlen::~ProgramaVorlen()
{
    if (m_gerencia) {
        m_opcoes.copiaAoEncerrar = false;
        encerra();
    }
}

bool ProgramaVorlen::falha(int codigo, const QString& mensagem)
{
    m_codigo = codigo;
    m_erro = mensagem;
    if (!mensagem.isEmpty()) {
        if (m_opcoes.smoke) qCritical().noquote() << mensagem;
        else vk::ui::ShowMessage(mensagem);
    }
    return false;
}

bool ProgramaVorlen::conectaGerencia()
{
    for (;;) {
        m_localGerencial = LocalBancoGerencial();
        try {
            ConectaGerencia(*m_gerencia, m_localGerencial);
            return true;
        } catch (const vk::db::DbError& e) {
            if (m_opcoes.smoke)
                return falha(1, QStringLiteral("Banco de dados gerencial não conectado (%1): %2").arg(m_localGerencial, e.message()));
            vk::ui::ShowMessage(QStringLiteral("Banco de dados gerencial não conectado: %1\r\n%2\r\nInforme a sua localização.")
                                    .arg(m_localGerencial, e.message()));
            TfrmPathRegGerencia local;
            if (vk::ui::execModal(local) != QDialog::Accepted) return falha(0, QString());
        }
    }
}

bool ProgramaVorlen::login()
{
    if (m_opcoes.smoke) {
        Usuarios usuarios(*m_gerencia);
        auto u = usuarios.confere(m_opcoes.usuario, m_opcoes.senha);
        if (!u) return falha(1, QStringLiteral("Usuário ou senha inválidos (VORLEN_USER, VORLEN_PASSWORD)."));
        m_usuario = *u;
        m_gerencia->CarregaEmpresas();
        return true;
    }
    TfrmLogin form(*m_gerencia, kSistemaRetaguarda);
    const int r = vk::ui::execModal(form);
    if (r == TfrmLogin::ResultEncerrar) return falha(1, QString());
    if (r != QDialog::Accepted) return falha(0, QString());
    m_usuario = form.usuario();
    m_gerencia->CarregaEmpresas(form.empresa());
    return true;
}

bool ProgramaVorlen::inicia(const OpcoesPrograma& opcoes)
{
    m_opcoes = opcoes;
    // Before anything opens: a new program's self-check ends here, and a replacement of the
    // program's files stopped half way is rolled back and the program in place runs instead.
    if (const auto inicio = vk::atualizacao::inicioDoPrograma(QCoreApplication::arguments(), vk::os::localPath(vk::os::programFolder()));
        inicio.encerra)
        return falha(inicio.codigo, inicio.mensagem);
    ConfiguraRegional();
    std::unique_ptr<TfrmSplash> splash = std::make_unique<TfrmSplash>();
    if (!m_opcoes.smoke) vk::ui::showNow(*splash);

    // A machine without an installation gets its databases on the first start.
    if (LocalBancoGerencial().isEmpty()) {
        DadosPrimeiroUso dados{m_opcoes.empresa, m_opcoes.usuario, m_opcoes.senha};
        if (m_opcoes.smoke) {
            const QString erro = ValidaPrimeiroUso(dados, dados.senha);
            if (!erro.isEmpty()) return falha(1, QStringLiteral("Primeira execução: ") + erro);
        } else {
            splash->hide();
            TfrmPrimeiroUso form;
            if (vk::ui::execModal(form) != QDialog::Accepted) return falha(0, QString());
            dados = form.dados();
        }
        m_primeiraExecucao = true;
        try {
            // Creating the databases takes seconds: the splash tells each step.
            std::function<void(int, int, const QString&)> progresso;
            if (!m_opcoes.smoke)
                progresso = [&splash](int feito, int total, const QString& texto) { splash->mostraEtapa(feito, total, texto); };
            CriaInstalacao(dados, kPastaBancos, progresso);
        } catch (const std::exception& e) {
            return falha(1, QStringLiteral("Os bancos de dados não puderam ser criados: ") + QString::fromUtf8(e.what()));
        }
    }
    // A missing or damaged key is never replaced: a new one would lose every stored password.
    try {
        vk::os::checkSecretKey();
    } catch (const vk::os::SecretKeyError& e) {
        return falha(1, QString::fromStdString(e.what()));
    }

    // The data layer's notices are the program's message boxes (the close takes the hook back).
    // A smoke run asks nobody: its notices go to the log.
    if (m_opcoes.smoke) vk::dados::avisoHook = [](const QString& texto) { qInfo().noquote() << texto; };
    else vk::dados::avisoHook = [](const QString& texto) { vk::ui::ShowMessage(texto); };
    m_gerencia = std::make_unique<TdtmGerencia>();
    dtmGerencia = m_gerencia.get();
    if (!conectaGerencia()) return false;
    m_gerencia->ControlFileActive(QStringLiteral("open"), QString(), QString());
    splash->hide();
    if (!login()) return false;
    m_gerencia->Usuario = m_usuario.nome;
    m_direitos = std::make_unique<DireitosMenu>();
    m_direitos->carrega(*m_gerencia, m_usuario.nivel, kSistemaRetaguarda);
    direitosMenu = m_direitos.get();

    // The global instances in their order.
    try {
        m_principal = std::make_unique<TfrmPrincipal>();
        frmPrincipal = m_principal.get();
        m_pathIB = std::make_unique<TfrmPathIB>(*m_gerencia);
        frmPathIB = m_pathIB.get();
        TfrmLocalBancos::instala();
        m_pastaCopia = m_gerencia->Busca_Valor_Referencia(kChavePastaBackup).trimmed();
        if (m_pastaCopia.isEmpty()) m_pastaCopia = kPastaBackupPadrao;
        // A copy stopped half way by a kill or a power cut left its partial file.
        LimpaCopiasInterrompidas(m_pastaCopia);
        if (!verificaEstrutura()) return false;
        m_bancos = BancosDaInstalacao(m_localGerencial, *m_pathIB);
        {
            // A program stopped without its close (a kill, a power cut) leaves the run's record:
            // the next start checks these databases before anything uses them.
            QStringList nomes;
            for (const QString& b : m_bancos) nomes << NomeBancoFirebird(b);
            vk::db::beginRun(nomes);
        }
        {
            // The receivables, cash-book and fiscal databases connect only when used: a damaged
            // one is told now, while the last backup is still good, not first at the close-down.
            const QString principal = LocalBancoDoAlias(*m_pathIB, kAliases[0]);
            QStringList secundarios;
            for (const AliasBanco& a : kAliases) {
                const QString local = LocalBancoDoAlias(*m_pathIB, a);
                if (local.compare(principal, Qt::CaseInsensitive) != 0 && !secundarios.contains(local, Qt::CaseInsensitive))
                    secundarios << local;
            }
            // Read whole at the day's first start on this workstation; the later starts connect.
            // The same connections read each database's structure marker.
            QMap<QString, QString> marcas;
            const QStringList defeitos = ConfereBancosDoDia(secundarios, QDate::currentDate(),
                                                            vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\conferencia_bancos.ini")), &marcas);
            marcas.insert(principal, m_marcaPrincipal);
            // A database whose marker is not this program's gets its structure work (a restored
            // older copy, a failed upgrade, a newer program); one not read gets it too.
            const std::pair<const char*, vk::schema::DbKind> tipos[] = {{"IBVORLEN_A", vk::schema::DbKind::Aplicativo},
                                                                         {"IBVORLEN_R", vk::schema::DbKind::Receber},
                                                                         {"IBVORLEN_CX", vk::schema::DbKind::Caixa},
                                                                         {"IBAPLDANFE", vk::schema::DbKind::Danfe}};
            const QString marcaPrograma = vk::schema::marcaDoPrograma();
            m_bancosPendentes.clear();
            for (const AliasBanco& a : kAliases) {
                const QString local = LocalBancoDoAlias(*m_pathIB, a);
                QString marca;
                for (auto it = marcas.cbegin(); it != marcas.cend(); ++it)
                    if (it.key().compare(local, Qt::CaseInsensitive) == 0) marca = it.value();
                if (marca != marcaPrograma)
                    for (const auto& [alias, tipo] : tipos)
                        if (qstrcmp(alias, a.alias) == 0) m_bancosPendentes.insert(tipo);
            }
            if (!defeitos.isEmpty())
                avisa(QStringLiteral("Banco de dados com defeito ou inacessível: não pode ser lido por inteiro. Restaure a última cópia de "
                                     "segurança antes de usá-lo; as cópias de segurança anteriores serão mantidas.\r\n")
                      + defeitos.join(QStringLiteral("\r\n")));
        }
        // The store reads through the main module in use; the module reads a setting while it is made.
        m_config = std::make_unique<ConfigGeralStore>([] { return dtmAplicativo; });
        configGeral = m_config.get();
        m_aplicativo = std::make_unique<TdtmAplicativo>(*m_pathIB);
        dtmAplicativo = m_aplicativo.get();
        if (!dtmAplicativo->tefGravado) avisa(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        // A recording stopped halfway that this start could not end, or a database found damaged
        // after ending one: said now, with what to do.
        for (const QString& aviso : vk::db::takeLimboNotices()) avisa(aviso);
        m_movCaixa = std::make_unique<TdtmMovCaixa>();
        dtmMovCaixa = m_movCaixa.get();
        dtmMovCaixa->UsuarioGerente = m_usuario.gerente;
        // The business library, over the modules and the store made above; hooks the audit log.
        m_funcoes = std::make_unique<TfrmFuncoesAplicativo>(Contexto::doProgramaEmUso());
        vk::toolbox::registraGanchoAjustaTribNfce(); // schema step 480 runs the toolbox's NFC-e tax job
        registraNfe(); // the fiscal settings window and the fiscal structure chain of the upgrade
        registraSped(); // the SPED staging module, over the fiscal module
        registraCaixaDiario(); // the desk's opening, entries, closing, movement report and receipts
        registraPedidos();     // the sales order form
        registraConfigEfd();   // the SPED settings window
        vk::produto::registraEscolhaGrade(Contexto::doProgramaEmUso()); // the product look-up's variant picker
        // The IBGE lists of the program folder, loaded on first use; the customer module's
        // city check reads them.
        m_ibge = std::make_unique<TabelasIbge>();
        tabelasIbge = m_ibge.get();
        instalaBuscaCidadeIbge(*m_ibge);
        {
            // The window dress lives for the whole run: it reads the modules in use now.
            Contexto fiacao;
            fiacao.emUso = &Contexto::doPrograma;
            m_uteis = std::make_unique<Tger_uteis>(fiacao);
        }
        ger_uteis = m_uteis.get();
        ger_uteis->FormCreate();
        m_rdp = std::make_unique<TfrmRdp>();
        frmRdp = m_rdp.get();
        ger_uteis->chamaMenuPrincipal = [principal = m_principal.get()](int menu, const QString& nome) {
            principal->ChamaMenu(menu, nome);
        };
        // The general configuration form edits the program's one settings store: made hidden at
        // the first use of its menu item (its thousand controls would cost the main window's
        // first showing a fifth of its time), it then lives for the run.
        const auto criaConfigForm = [this] {
            if (m_configForm) return;
            // The cash book is a screen's module, made and dropped during the run: the form
            // reads the one in use when it loads (its money-account lists).
            Contexto ctx = Contexto::doProgramaEmUso();
            ctx.caixa = nullptr;
            m_configForm = std::make_unique<TfrmConfigGeral>(ctx);
        };
        // The transport documents' commands of the fiscal windows.
        vk::cte::instalaComandosCte();
        // A stock transfer order prints on the graphic layouts' transfer page, in the preview.
        vk::estoque::imprimeTrocaHook = [](const vk::estoque::ImpressaoTroca& troca) {
            TqrpCupomGrafico cupom(Contexto::doPrograma());
            cupom.rotulos = troca.legendas;
            cupom.tblItensCondicional.assign(troca.linhas.begin(), troca.linhas.end());
            if (troca.linhasPorPagina > 0) cupom.comprimentoMm = troca.linhasPorPagina;
            vk::report::PreviewWindow janela(cupom.prnModeloTroca());
            vk::ui::execModal(janela);
        };
        // The printer front end: made hidden at the first activation with the printer list of
        // this machine and the drivers of the printers it can reach; it lives for the whole run.
        // Its warnings are shown as the program's notices.
        TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("LibFiscal"), [this] {
            if (m_libFiscal) return;
            m_libFiscal = std::make_unique<TLibFiscal>(Contexto::doPrograma());
            m_libFiscal->mensagem = [](const QString& texto) { MensagemAtencao(texto); };
            vk::dispositivos::instalaDrivers(*m_libFiscal);
            vk::dispositivos::instalaDriversFabricantes(*m_libFiscal);
            LibFiscal = m_libFiscal.get();
        });
        registraTef(); // the TEF kind selector right after the front end, and the pending payments
        registraLojasRede(); // the chain-store exchange's menu item and start-up offer
        InstalaTarefasDoDia(); // the day's jobs over the modules: SPED reminder, points, recurring payables
        instalaServicosCaixas(); // the desk register's payment forms of the desk exchange
        vk::nfse::instalaEnvioNfse(); // the invoice list's NFS-e posting to the web API
        registraAtualizacaoWeb();     // the automatic update on the main window's timer
        instalaServicosFrente(); // the counter's NFC-e item check and drawer, the pending card payments
        // The counter's scale owns its serial port for the whole run.
        m_libTimerBal = std::make_unique<TLibTimerBal>();
        LibTimerBal = m_libTimerBal.get();
        RegistraAcaoMenu(QStringLiteral("ConfiguracoesGerais1"), [this, criaConfigForm] {
            criaConfigForm();
            // Its money-account lists and chart-of-accounts searches read the cash book: the
            // module for the screen when no other has it.
            std::unique_ptr<TdtmCaixaVKQ> caixa;
            if (!dtmCaixaVKQ && frmPathIB) caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
            m_principal->MostraFormFilho(*m_configForm);
        });
        instalaContasJaPagas(); // the customer windows' paid-accounts history
        instalaCartaCredito();  // the customer register's credit authorisation page
        // The shop's own data: the management menu's window over the company in use.
        RegistraAcaoMenu(QStringLiteral("DadosdaEmpresa1"), [this] {
            TfrmEmpresa empresa(Contexto::doPrograma(), m_ibge.get());
            m_principal->MostraFormFilho(empresa);
        });
        TfrmConfigGeral::abreSenhaLiberaVendas = [] {
            TfrmSenha senha(*dtmAplicativo);
            vk::ui::execModal(senha);
        };
        // A required hook left unset would let work go wrong without a word: the start stops.
        if (const QStringList faltando = ganchosFaltando(); !faltando.isEmpty())
            return falha(1, QStringLiteral("Ligação incompleta do programa: ganchos obrigatórios não definidos: ")
                                + faltando.join(QStringLiteral(", ")));
        // A new installation's defaults and reference lists take a moment more.
        if (m_primeiraExecucao && !m_opcoes.smoke)
            splash->mostraEtapa(0, 0, QStringLiteral("Gravando os padrões e as listas de referência (NCM, CEST)"));
        atualizaEstrutura();
        splash->hide();
        // A new installation asks for the shop's own data at once: reports, receipts and the
        // NF-e issuer print it. The fiscal module is made at the first activation; until then
        // one of the window's own takes the issuer.
        if (m_primeiraExecucao && !m_opcoes.smoke) {
            std::unique_ptr<TdtmNFE> nfe;
            Contexto ctx = Contexto::doPrograma();
            if (!ctx.nfe) {
                nfe = std::make_unique<TdtmNFE>(*m_pathIB);
                ctx.nfe = nfe.get();
            }
            TfrmEmpresa empresa(ctx, m_ibge.get());
            vk::ui::execModal(empresa);
        }
    } catch (const std::exception& e) {
        return falha(1, QStringLiteral("Erro ao abrir os bancos de dados: ") + QString::fromUtf8(e.what()));
    }

    m_principal->setWindowTitle(splash->tituloPrincipal());
    splash.reset();
    if (m_opcoes.smoke) {
        m_principal->show();
        m_principal->FormActivate();
    } else {
        m_principal->showMaximized();
    }
    return true;
}

void ProgramaVorlen::avisa(const QString& texto)
{
    if (m_opcoes.smoke) qWarning().noquote() << texto;
    else vk::ui::ShowMessage(texto);
}

bool ProgramaVorlen::verificaEstrutura()
{
    // Read before any module connects: a database this program must refuse stays as it was.
    const QString principal = LocalBancoDoAlias(*m_pathIB, kAliases[0]);
    m_versaoEncontrada = VersaoDaEstrutura(principal, &m_marcaPrincipal);
    if (m_versaoEncontrada > vk::schema::kVersaoAtual)
        return falha(1, QStringLiteral("O banco de dados principal (%1) está na versão %2 da estrutura, mais nova que a "
                                       "deste programa (%3).\r\nInstale a versão atual do programa; o banco de dados não "
                                       "foi alterado.")
                            .arg(principal)
                            .arg(m_versaoEncontrada)
                            .arg(vk::schema::kVersaoAtual));
    if (m_versaoEncontrada == vk::schema::kVersaoAtual) return true;

    // The databases the steps change (main, receivables, fiscal documents) are backed up while
    // no connection holds them; without that copy nothing is upgraded.
    QStringList bancos;
    for (const AliasBanco& a : kAliases) {
        if (qstrcmp(a.alias, "IBVORLEN_CX") == 0) continue;
        const QString local = LocalBancoDoAlias(*m_pathIB, a);
        if (!bancos.contains(local, Qt::CaseInsensitive)) bancos << local;
    }
    m_copiaAtualizacao = ExecutaCopiaAntesDaAtualizacao(bancos, m_pastaCopia, m_versaoEncontrada, QDateTime::currentDateTime());
    if (!m_copiaAtualizacao.ok)
        return falha(1, QStringLiteral("Os bancos de dados precisam ser atualizados da versão %1 para a %2, mas a cópia de "
                                       "segurança anterior à atualização falhou; nada foi alterado.\r\n")
                                .arg(m_versaoEncontrada)
                                .arg(vk::schema::kVersaoAtual)
                            + m_copiaAtualizacao.erros.join(QStringLiteral("\r\n")));
    return true;
}

void ProgramaVorlen::atualizaEstrutura()
{
    // An older database gets its steps with the progress window; a database whose marker is not
    // the program's, a new installation included, the defaults written where absent and the
    // fiscal chain. When every database is current only the program folder's pictures are seen to.
    const bool passos = m_versaoEncontrada < vk::schema::kVersaoAtual;
    if (!passos && m_bancosPendentes.empty()) {
        vk::schema::AtualizacaoDados().EscreveIcones();
        return;
    }
    std::unique_ptr<ModulosDaAtualizacao> modulos;
    if (passos) modulos = std::make_unique<ModulosDaAtualizacao>();
    // Without a display nothing may wait for an answer: a window that work of other parts opens
    // during the run (the toolbox's closing notice) goes to the log and is acknowledged.
    struct SemJanela : vk::ui::ModalHook {
        vk::ui::ModalHook* anterior = vk::ui::modalHook();
        int answer(QDialog& janela) override
        {
            qInfo().noquote() << vk::ui::dialogText(janela);
            return QDialog::Accepted;
        }
    } semJanela;
    if (m_opcoes.smoke) vk::ui::setModalHook(&semJanela);
    struct Restaura {
        SemJanela& h;
        bool ativo;
        ~Restaura() { if (ativo) vk::ui::setModalHook(h.anterior); }
    } restaura{semJanela, m_opcoes.smoke};
    // The steps' databases get their defaults and chain after the steps, whatever their markers.
    if (passos)
        m_bancosPendentes = {vk::schema::DbKind::Aplicativo, vk::schema::DbKind::Receber, vk::schema::DbKind::Caixa,
                             vk::schema::DbKind::Danfe};
    TfrmCreateFileVorlen form;
    form.regras.pendentes = m_bancosPendentes;
    if (m_opcoes.smoke || !passos) {
        // No one answers a window here: notices go to the log and the steps' questions are confirmed.
        form.regras.ganchos.mensagem = [](const QString& texto) { qInfo().noquote() << texto; };
        form.regras.ganchos.aviso = [](const QString& texto, const QString&) { qInfo().noquote() << texto; };
        form.regras.ganchos.pergunta = [](const QString&, const QString&) { return true; };
    }
    m_atualizacao = form.atualizaNaAbertura(passos && !m_opcoes.smoke);
    if (passos && m_opcoes.smoke)
        qInfo().noquote() << QStringLiteral("Estrutura atualizada da versão %1:").arg(m_versaoEncontrada) << m_atualizacao;
    if (!form.regras.falhas().empty())
        avisa(QStringLiteral("A atualização da estrutura dos bancos de dados terminou com erros; o sistema continua com "
                             "os bancos como ficaram.\r\n")
              + m_atualizacao);
}

void ProgramaVorlen::encerra()
{
    // What was registered over this object must not outlive it: a later main window (another
    // start in the same process) would call into a program already closed.
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("LibFiscal"), nullptr);
    RemoveAcaoMenu(QStringLiteral("ConfiguracoesGerais1"));
    RemoveAcaoMenu(QStringLiteral("DadosdaEmpresa1"));
    encerraLojasRede();
    RemoveTarefasDoDia();
    encerraTef(); // before the printer front end its forms print through
    LibFiscal = nullptr;
    vk::estoque::imprimeTrocaHook = nullptr;
    vk::nfe::fabricaEmissorCte() = nullptr;
    removeContasJaPagas();
    removeCartaCredito();
    removeServicosCaixas();
    vk::nfse::removeEnvioNfse();
    encerraAtualizacaoWeb();
    removeServicosFrente();
    m_libFiscal.reset(); // before the modules it reads
    LibTimerBal = nullptr;
    m_libTimerBal.reset();
    encerraSped();
    encerraNfe();
    encerraCaixaDiario();
    encerraConfigEfd();
    encerraPedidos();
    m_configForm.reset();
    m_principal.reset();
    frmRdp = nullptr;
    m_rdp.reset();
    m_uteis.reset();
    ger_uteis = nullptr;
    m_funcoes.reset();
    BuscaCidade_IBGE = nullptr;
    tabelasIbge = nullptr;
    m_ibge.reset();
    m_movCaixa.reset();
    dtmMovCaixa = nullptr;
    m_aplicativo.reset();
    dtmAplicativo = nullptr;
    m_config.reset();
    configGeral = nullptr;
    if (m_pathIB && frmPathIB == m_pathIB.get()) frmPathIB = nullptr;
    m_pathIB.reset();
    direitosMenu = nullptr;
    m_direitos.reset();
    m_gerencia.reset();
    dtmGerencia = nullptr;
    vk::dados::avisoHook = nullptr;

    // The databases are closed now: an embedded file can be read by the backup tool, and the
    // run ended as it should (its record goes; the next start need not check them).
    vk::db::endRun();
    if (!m_opcoes.copiaAoEncerrar || m_bancos.isEmpty()) return;
    // The copies take seconds: the splash tells which database is being copied, so the close
    // is not taken for a hang.
    std::unique_ptr<TfrmSplash> splash;
    ProgressoCopia progresso;
    if (!m_opcoes.smoke) {
        splash = std::make_unique<TfrmSplash>();
        progresso = [&splash](int feito, int total, const QString& banco) {
            splash->mostraEtapa(feito, total, QStringLiteral("Cópia de segurança: %1 (%2 de %3)").arg(banco).arg(feito + 1).arg(total));
        };
    }
    m_copia = ExecutaCopiaSeguranca(m_bancos, m_pastaCopia, QDate::currentDate(), QStringLiteral("gbak"), progresso);
    splash.reset();
    if (!m_copia.ok) {
        const QString texto = QStringLiteral("Cópia de segurança com erros:\r\n") + m_copia.erros.join(QStringLiteral("\r\n"));
        if (m_opcoes.smoke) qCritical().noquote() << texto;
        else vk::ui::ShowMessage(texto);
    }
}

} // namespace vk::shell
