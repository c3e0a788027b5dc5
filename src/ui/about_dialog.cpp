/*
 * Builds the nested about dialog under the node being drawn. It makes a panel with a close button,
 * wired to closeNestedDialog with that node, and two buttons that open fixed links. The node then
 * gets a new state linked to the state machines of the panel and the three buttons, followed by
 * addRemoveDialogAfter.
 */
#include "scene/animator.h"
#include "scene/draw_pass.h"
#include "scene/scene_node.h"
#include "ui/dialog_flags.h"
#include "ui/dialogs.h"
#include "ui/web_links.h"
#include "ui/widget_kit.h"

void buildAboutDialog(void*) {
    SceneNode* root = currentNode;
    nestedDialogOpen = true;
    SceneNode* panel =
        makeDialogPanel("dialog_background", "about", {0, kNestedPanelDepth, 0}, false);
    StateLink close = makeTextButton(panel, "button_close", onPanel(kAboutCloseButton),
                                     closeNestedDialog, root, nestedDialog, true, 0, 0, 0, 1.1);
    StateLink community = makeLinkButton(panel, "button_facebook", onPanel(kAboutCommunityButton),
                                         kCommunityLink, 1.05, nestedDialog, false);
    StateLink news = makeLinkButton(panel, "button_twitter", onPanel(kAboutNewsButton), kNewsLink,
                                    1.05, nestedDialog, false);
    root->states.addState();
    root->states.addLink(&panel->states, 1);
    for (StateLink link : {close, community, news})
        root->states.addLink(link);
    addRemoveDialogAfter(root);
}
