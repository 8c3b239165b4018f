#pragma once
// The program block: the start-up sequence up to the main window and the close-down.
//   splash -> (first start: the databases, the company and the administrator) -> the
//   management database (its location form when it does not answer) -> login -> the global
//   instances in their order -> main window with its caption from the splash.
//   close-down: the modules are freed (connections closed), then each database is backed up.
// Before the program works on the databases their structure is checked: a main database newer
// than the program is refused untouched; an older one is backed up (the databases the upgrade
// changes, under their pre-upgrade names) and upgraded with the progress window. Every start
// runs the upgrade's defaults, so a new installation gets the rows the steps would have written.
// In smoke mode nothing is asked: the user and password come from the environment
// (VORLEN_USER, VORLEN_PASSWORD; on a fresh machine also VORLEN_EMPRESA) and any failure
// ends the start with an exit code.
#include "CopiaSeguranca.h"
#include "Usuarios.h"

#include <schema/Structure.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <set>

class ConfigGeralStore;
class TfrmConfigGeral;
class DireitosMenu;
class TdtmAplicativo;
class TdtmMovCaixa;
class TdtmGerencia;
class TfrmPathIB;
class TfrmPrincipal;
class Tger_uteis;
class TfrmFuncoesAplicativo;
class TabelasIbge;
class TfrmRdp;
class TLibFiscal;
class TLibTimerBal;

namespace vk::shell {

struct OpcoesPrograma {
    bool smoke = false;
    QString usuario;  // smoke mode
    QString senha;    // smoke mode
    QString empresa;  // smoke mode on a fresh machine
    bool copiaAoEncerrar = true;
};

// Reads the smoke-mode values from the environment.
OpcoesPrograma OpcoesDoAmbiente(bool smoke);

class ProgramaVorlen {
public:
    ProgramaVorlen();
    ~ProgramaVorlen();

    // False when the program must end now (codigoSaida() says how).
    bool inicia(const OpcoesPrograma& opcoes);
    // Frees the main window and the modules, then backs the databases up.
    void encerra();

    int codigoSaida() const { return m_codigo; }
    const QString& erro() const { return m_erro; }
    const UsuarioInfo& usuario() const { return m_usuario; }
    bool UsuarioGerente() const { return m_usuario.gerente; }
    const ResultadoCopia& copia() const { return m_copia; }
    TfrmPrincipal* principal() const { return m_principal.get(); }
    // The structure version found at the start, and the closing list of the start's upgrade.
    int versaoEncontrada() const { return m_versaoEncontrada; }
    const QString& atualizacao() const { return m_atualizacao; }
    // The databases whose structure work this start ran besides the numbered steps (their
    // marker was not the program's); empty when every database was current.
    const std::set<vk::schema::DbKind>& bancosPendentes() const { return m_bancosPendentes; }
    const ResultadoCopia& copiaAntesDaAtualizacao() const { return m_copiaAtualizacao; }

private:
    bool falha(int codigo, const QString& mensagem);
    bool conectaGerencia();
    bool login();
    bool verificaEstrutura();
    void atualizaEstrutura();
    void avisa(const QString& texto);

    OpcoesPrograma m_opcoes;
    int m_codigo = 0;
    QString m_erro;
    UsuarioInfo m_usuario;
    QString m_localGerencial;
    QStringList m_bancos;
    QString m_pastaCopia;
    ResultadoCopia m_copia;
    int m_versaoEncontrada = 0;
    bool m_primeiraExecucao = false; // this start created the installation
    QString m_atualizacao;
    ResultadoCopia m_copiaAtualizacao;
    QString m_marcaPrincipal;                     // the main database's structure marker, read with its version
    std::set<vk::schema::DbKind> m_bancosPendentes; // databases whose marker is not the program's

    std::unique_ptr<TdtmGerencia> m_gerencia;
    std::unique_ptr<DireitosMenu> m_direitos;
    std::unique_ptr<TfrmPrincipal> m_principal;
    std::unique_ptr<TfrmPathIB> m_pathIB;
    std::unique_ptr<TdtmAplicativo> m_aplicativo;
    std::unique_ptr<TdtmMovCaixa> m_movCaixa;
    std::unique_ptr<Tger_uteis> m_uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> m_funcoes;
    std::unique_ptr<TfrmRdp> m_rdp; // the text-report wrapper of the run (frmRdp)
    std::unique_ptr<ConfigGeralStore> m_config;
    std::unique_ptr<TabelasIbge> m_ibge; // the IBGE state, city and country lists of the run
    std::unique_ptr<TfrmConfigGeral> m_configForm; // the settings store from the first activation on
    std::unique_ptr<TLibFiscal> m_libFiscal;       // the printer front end, from the first activation on
    std::unique_ptr<TLibTimerBal> m_libTimerBal;   // the counter's serial scale, for the whole run
};

} // namespace vk::shell
