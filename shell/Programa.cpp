#include "Programa.h"

#include "DireitosMenu.h"
#include "Instalacao.h"
#include "MenuPrincipal.h"
#include "frmLocalBancos.h"
#include "frmLogin.h"
#include "frmPathRegGerencia.h"
#include "frmPrimeiroUso.h"
#include "frmPrincipal.h"
#include "frmSenha.h"
#include "frmSplash.h"

#include <core/base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <data/frmPathIB.h>
#include <configuracao/frmConfigGeral.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>
#include <products/frmMercadorias_Cadastros_Ajustes.h>
#include <schema/toolbox/ManutencaoTributos.h>

#include <QCoreApplication>
#include <QDate>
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
        try {
            CriaInstalacao(dados);
        } catch (const std::exception& e) {
            return falha(1, QStringLiteral("Os bancos de dados não puderam ser criados: ") + QString::fromUtf8(e.what()));
        }
    }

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
        m_pathIB = std::make_unique<TfrmPathIB>();
        frmPathIB = m_pathIB.get();
        TfrmLocalBancos::instala();
        m_config = std::make_unique<ConfigGeralStore>();
        configGeral = m_config.get();
        m_aplicativo = std::make_unique<TdtmAplicativo>();
        dtmAplicativo = m_aplicativo.get();
        m_movCaixa = std::make_unique<TdtmMovCaixa>();
        dtmMovCaixa = m_movCaixa.get();
        dtmMovCaixa->UsuarioGerente = m_usuario.gerente;
        m_funcoes = std::make_unique<TfrmFuncoesAplicativo>(); // the business library; hooks the audit log
        vk::toolbox::registraGanchoAjustaTribNfce(); // schema step 480 runs the toolbox's NFC-e tax job
        vk::produto::registraEscolhaGrade(); // the product look-up's variant picker
        m_uteis = std::make_unique<Tger_uteis>();
        ger_uteis = m_uteis.get();
        ger_uteis->FormCreate();
        ger_uteis->chamaMenuPrincipal = [principal = m_principal.get()](int menu, const QString& nome) {
            principal->ChamaMenu(menu, nome);
        };
        // The general configuration form: created hidden at the first activation, from then on
        // the settings store of the run; its menu item shows it over the main window.
        TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmConfigGeral"), [this] {
            if (!m_configForm) m_configForm = std::make_unique<TfrmConfigGeral>();
        });
        RegistraAcaoMenu(QStringLiteral("ConfiguracoesGerais1"), [this] {
            if (m_configForm) m_principal->MostraFormFilho(*m_configForm);
        });
        TfrmConfigGeral::abreSenhaLiberaVendas = [] {
            TfrmSenha senha(*dtmAplicativo);
            vk::ui::execModal(senha);
        };
        m_bancos = BancosDaInstalacao(m_localGerencial, *m_pathIB);
    } catch (const std::exception& e) {
        return falha(1, QStringLiteral("Erro ao abrir os bancos de dados: ") + QString::fromUtf8(e.what()));
    }
    m_pastaCopia = m_gerencia->Busca_Valor_Referencia(kChavePastaBackup).trimmed();
    if (m_pastaCopia.isEmpty()) m_pastaCopia = kPastaBackupPadrao;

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

void ProgramaVorlen::encerra()
{
    m_configForm.reset();
    m_principal.reset();
    m_uteis.reset();
    ger_uteis = nullptr;
    m_funcoes.reset();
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

    // The databases are closed now: an embedded file can be read by the backup tool.
    if (!m_opcoes.copiaAoEncerrar || m_bancos.isEmpty()) return;
    m_copia = ExecutaCopiaSeguranca(m_bancos, m_pastaCopia, QDate::currentDate());
    if (!m_copia.ok) {
        const QString texto = QStringLiteral("Cópia de segurança com erros:\r\n") + m_copia.erros.join(QStringLiteral("\r\n"));
        if (m_opcoes.smoke) qCritical().noquote() << texto;
        else vk::ui::ShowMessage(texto);
    }
}

} // namespace vk::shell
