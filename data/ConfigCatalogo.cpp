#include "ConfigCatalogo.h"

namespace vk::config {

// The keys the form loads and saves itself (not by an area routine), in the order it saves
// them. Most are loaded by the walk over all rows; the "direct" ones are read one by one after
// the areas, so a missing row clears them.
std::vector<ChaveConfig> catalogoForm()
{
    const QString area = QStringLiteral("Form");
    const QString web = QString::fromUtf8("Integração WEB - Contas a receber e Estoque");
    const QString pista = QString::fromUtf8("Automação de pista ( bombas )");
    const QString etiquetas = QStringLiteral("Etiquetas");
    const QString cond = QString::fromUtf8("Condicional / Devoluçao");
    const QString cupom = QStringLiteral("Cupom fiscal");
    const QString mensagens = QStringLiteral("Guia 2 - cupom fiscal - Mensagens");
    std::vector<ChaveConfig> v;
    auto add = [&](const QString& aba, const QString& guia, const char* chave, Controle controle, Gravacao gravacao,
                   const char* rotulo, Carga carga) -> ChaveConfig& {
        v.push_back({.area = area, .chave = QLatin1String(chave), .controle = controle, .gravacao = gravacao,
                     .aba = aba, .guia = guia, .rotulo = QString::fromUtf8(rotulo), .carga = carga});
        return v.back();
    };
    auto check = [&](const QString& aba, const char* chave, const char* rotulo, Carga carga = Carga::Walk,
                     const QString& guia = {}) -> ChaveConfig& {
        return add(aba, guia, chave, Controle::Check, Gravacao::SimNao, rotulo, carga);
    };
    auto texto = [&](const QString& aba, const char* chave, const char* rotulo, Carga carga = Carga::Walk,
                     const QString& guia = {}) -> ChaveConfig& {
        return add(aba, guia, chave, Controle::Texto, Gravacao::Texto, rotulo, carga);
    };
    auto numero = [&](const char* chave, const char* rotulo) -> ChaveConfig& {
        return add(etiquetas, {}, chave, Controle::Numero, Gravacao::Numero, rotulo, Carga::Walk);
    };
    // A pump password: enciphered, written only while its switch is ticked.
    auto senha = [&](const char* chave, const char* chk) {
        add(pista, {}, chave, Controle::Senha, Gravacao::Cifrada, "Senha", Carga::Walk).somenteCom = QLatin1String(chk);
        v.back().tamanho = 20;
    };

    check(web, "recWeb_Habil_Saldo", "Habilitar controle Saldo e Estoque pela WEB", Carga::Direta);
    check(web, "recWeb_carga_aut", "Forçar carga automatica para WEB ?", Carga::Direta);
    texto(web, "recWeb_ape_loja", "Apelido da loja", Carga::Direta);
    texto(web, "recWeb_nro_loja", "Nº da loja", Carga::Direta);
    add(web, {}, "recWeb_cnpj_principa", Controle::Mascara, Gravacao::Texto, "CNPJ Principal", Carga::Direta).mascara =
        QStringLiteral("00.000.000/0000-00");
    check(web, "recWeb_enviacupom", "Enviar compras de cupom fiscal", Carga::Direta);
    check(web, "recWeb_envianota", "Enviar compras de nota fiscal", Carga::Direta);
    check(web, "EstWeb_Habilitado", "Habilitar o sincronismo do Estoque WEB", Carga::Direta);
    check(web, "chkWebCadCliescravo", "Deixar o cadastro de clientes escravo da loja master", Carga::Direta);
    texto(web, "estWeb_loja_master", "Nº da loja - Master", Carga::Direta);
    // The chain's remote database and the account the stores share; the password is sealed in
    // the long-text pair and never shown again (an empty edit keeps it).
    texto(web, "recWeb_servidor", "Servidor do banco WEB", Carga::Direta).tamanho = 50;
    texto(web, "recWeb_porta", "Porta", Carga::Direta).tamanho = 5;
    texto(web, "recWeb_banco", "Banco de dados", Carga::Direta).tamanho = 30;
    texto(web, "recWeb_usuario", "Usuário", Carga::Direta).tamanho = 30;
    add(web, {}, "recWeb_senha", Controle::Senha, Gravacao::Cifrada, "Senha", Carga::Direta).longo = true;
    // Ticked only for a server that cannot speak TLS: the account and the customers' data then
    // travel in the clear.
    check(web, "recWeb_sem_tls", "Conectar ao banco WEB sem criptografia (TLS)", Carga::Direta);
    // The maker's update catalogue (automatic update): its server and account, the password
    // sealed, and the channel of jobs meant for this installation (empty: messages only).
    texto(web, "atuWeb_servidor", "Servidor do catálogo de atualizações", Carga::Direta).tamanho = 50;
    texto(web, "atuWeb_porta", "Porta do catálogo", Carga::Direta).tamanho = 5;
    texto(web, "atuWeb_banco", "Banco do catálogo", Carga::Direta).tamanho = 30;
    texto(web, "atuWeb_usuario", "Usuário do catálogo", Carga::Direta).tamanho = 30;
    add(web, {}, "atuWeb_senha", Controle::Senha, Gravacao::Cifrada, "Senha do catálogo", Carga::Direta).longo = true;
    texto(web, "atuWeb_canal", "Canal de atualização", Carga::Direta).tamanho = 5;
    check(web, "atuWeb_sem_tls", "Conectar ao catálogo sem criptografia (TLS)", Carga::Direta);
    check(QStringLiteral("Contas a pagar"), "chkBaixaDiretoCP",
          "Mostrar opção de baixa direta do titulo na digitação do mesmo ( C.P. )");
    check(pista, "chkSenhaAfer", "Habilitar senha de aferição ( bombas )");
    senha("edtSenhaAfer", "chkSenhaAfer");
    check(pista, "chkAplicaDescItem",
          "Aplicar o desconto de produtos do cliente no item da venda , e não no total final", Carga::Direta);
    check(pista, "chkSenhaDesconto", "Habilitar senha para desconto");
    senha("edtSenhaDesconto", "chkSenhaDesconto");
    check(pista, "chkSenhaExcAbas", "Habilitar senha de exclusão de abastecidas ( bombas )");
    senha("edtSenhaExcAbas", "chkSenhaExcAbas");
    numero("edtColunasEt", "Número de colunas");
    numero("edtAlturaEt", "Altura da etiqueta");
    numero("edtAlturaFl", "Altura da folhas");
    numero("edtLeft", "Margem a esquerda");
    numero("edtTop", "Margem acima");
    numero("edtSpace", "Espaço entre colunas");
    // The shop's own texts printed by some label layouts (shop line, pharmacist's registration, firm).
    texto(etiquetas, "edtEtiqNomeLoja", "Nome da loja nas etiquetas").tamanho = 50;
    texto(etiquetas, "edtEtiqFarmaceutico", "Farmacêutico responsável (etiquetas)").tamanho = 50;
    texto(etiquetas, "edtEtiqFirma", "Firma nas etiquetas").tamanho = 50;
    check(cond, "chkTransportadorCond", "Habilitar transportador no pacote condicional");
    check(cond, "chkPrintComCondic", "Imprimir comissão da venda do condicional");
    check(cupom, "chkPDV2", "Habilitar botão acesso rápido PDV2", Carga::Walk, mensagens);
    check(cupom, "chkSegunda_forma_pag", "Mostrar segunda forma de pagamento no fechamento do cupom ", Carga::Walk,
          mensagens);
    check(cupom, "chkTrocoAmigo", "Habilitar troco amigo  = Título ->", Carga::Direta, mensagens);
    texto(cupom, "edtTituloTroco", "Título do troco amigo", Carga::Direta, mensagens);
    texto(cupom, "edtMensTroco", "Mensagem adicional", Carga::Direta, mensagens);
    check(cupom, "chkBoletocupomprazo", "Imprimir boleto  bancário  no cupom a prazo", Carga::Walk, mensagens);
    check(pista, "chkNFE_Pista", "Solicitar impressão do de NFE após fechamento da venda (cupom fiscal)");
    check(pista, "chkPlaca", "Validar a placa do veículo do cliente para venda a prazo");
    check(pista, "chkFaltaEncer", "Bloquear a venda  na falta de encerrante de bomba");
    check(pista, "chk_msg_IR_Posto", "Mensagem de I.R. retido para prefeitura");
    texto(pista, "edt_Text_IR", "Texto da mensagem de I.R.");
    {
        ChaveConfig& nat = add(pista, {}, "edtNat", Controle::Lookup, Gravacao::Texto, "CFOP", Carga::Walk);
        nat.lookupTabela = QStringLiteral("NATUREZA");
        nat.lookupChave = QStringLiteral("COD_NAT");
        nat.lookupNome = QStringLiteral("NOM_NAT");
    }
    check(QString::fromUtf8("Contrato de reserva de domínio"), "chkContratodom",
          "Imprimir contrato de domínio junto com o pedido");
    {
        // Saved here, loaded with the counter receipt's settings.
        ChaveConfig& memo = add(cupom, mensagens, "MEMOENTREGA", Controle::Memo, Gravacao::Texto,
                                "Texto do comprovante de entrega", Carga::Direta);
        memo.longo = true;
        memo.tamanho = 0;
    }
    check(cupom, "chkComprovanteEntreg", "Imprimir comprovante de entrega ", Carga::Walk, mensagens);
    return v;
}

const std::vector<ChaveConfig>& catalogo() {
    static const std::vector<ChaveConfig> todas = [] {
        std::vector<ChaveConfig> v;
        for (auto parte : {catalogoTEF, catalogoClientes, catalogoContratoReserva, catalogoOpcCx,
                           catalogoOS, catalogoCondicional, catalogoNotaFiscal, catalogoMercadorias,
                           catalogoMercado, catalogoCupomFiscal, catalogoSenha, catalogoPacoteVenda,
                           catalogoContaReceber, catalogoDiversos, catalogoForm}) {
            auto p = parte();
            v.insert(v.end(), p.begin(), p.end());
        }
        return v;
    }();
    return todas;
}

std::vector<const ChaveConfig*> chavesDaArea(const QString& area) {
    std::vector<const ChaveConfig*> r;
    for (const auto& c : catalogo())
        if (c.area == area) r.push_back(&c);
    return r;
}

const ChaveConfig* chave(const QString& nome) {
    for (const auto& c : catalogo())
        if (c.chave.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace vk::config
